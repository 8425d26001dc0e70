/*
 * Keeps the display awake by asking the session's screen saver first and logind when that gives no
 * usable cookie. A request keeps one id through both attempts, and whatever was granted is stored
 * in m_held under that id until release() or destruction. Requests that reach logind before a late
 * system bus is there wait in m_waiting, and attach() sends them on.
 */
#include "VumoPlatform/idle/linux/LinuxDisplaySleepAssertions.h"

#include "VumoDBus/Calls.h"
#include "VumoPlatform/support/QtText.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <utility>

namespace vumo::platform {

namespace {

const QString screenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString logindService = QStringLiteral("org.freedesktop.login1");
const QString logindPath = QStringLiteral("/org/freedesktop/login1");
const QString applicationName = QStringLiteral("VumoNotch");

} // namespace

LinuxDisplaySleepAssertions::LinuxDisplaySleepAssertions(QDBusConnection systemBus, bool systemBusDue,
                                                         QObject* parent)
    : QObject(parent), m_bus(std::move(systemBus)), m_busDue(systemBusDue) {}

LinuxDisplaySleepAssertions::~LinuxDisplaySleepAssertions() {
    // Only the cookies need a call here; logind's descriptors close as the map is destroyed.
    for (const auto& [id, hold] : m_held) {
        releaseHold(hold);
    }
}

void LinuxDisplaySleepAssertions::create(const std::string& name, Answer answer) {
    // Pre-increment keeps 0 unused. A refused request uses up its id too: if 1 is refused, the
    // next is 2.
    const AssertionID id = ++m_nextId;
    const QString reason = toQString(name);
    auto call = QDBusMessage::createMethodCall(screenSaverService, screenSaverPath, screenSaverService,
                                               QStringLiteral("Inhibit"));
    call << applicationName << reason;
    dbus::asyncCall(QDBusConnection::sessionBus(), call, this,
                    [this, id, reason, answer = std::move(answer)](const QDBusMessage& reply) {
                        const QVariant cookie = reply.arguments().value(0);
                        // An error reply or a cookie of another type both lead to logind, so the
                        // caller hears of a refusal only after the second attempt.
                        if (reply.type() == QDBusMessage::ReplyMessage &&
                            cookie.typeId() == QMetaType::UInt) {
                            granted(id, cookie.toUInt(), answer);
                        } else {
                            inhibitThroughLogind(id, reason, answer);
                        }
                    });
}

void LinuxDisplaySleepAssertions::attach(QDBusConnection systemBus) {
    m_bus = std::move(systemBus);
    // Cleared before the loop, or a request could be queued again if the new bus is not connected.
    m_busDue = false;
    // The list is emptied first, so the loop runs over its own copy while answers may call
    // create() and change m_waiting.
    for (Waiting& waiting : std::exchange(m_waiting, {})) {
        inhibitThroughLogind(waiting.id, waiting.reason, std::move(waiting.answer));
    }
}

void LinuxDisplaySleepAssertions::inhibitThroughLogind(AssertionID id, const QString& reason, Answer answer) {
    // Waits only while a bus is still expected. Otherwise the call is sent whatever the
    // connection's state, and a failed reply becomes a refusal.
    if (m_busDue && !m_bus.isConnected()) {
        m_waiting.push_back({id, reason, std::move(answer)});
        return;
    }
    auto call = QDBusMessage::createMethodCall(logindService, logindPath,
                                               QStringLiteral("org.freedesktop.login1.Manager"),
                                               QStringLiteral("Inhibit"));
    // logind's arguments are what to inhibit, who asks, why, and the mode; "block" holds idle off
    // for as long as the lock lives.
    call << QStringLiteral("idle") << applicationName << reason << QStringLiteral("block");
    dbus::asyncCall(m_bus, call, this, [this, id, answer = std::move(answer)](const QDBusMessage& reply) {
        // A missing or different argument converts to an invalid descriptor, which the check below
        // turns into a refusal.
        const auto lock = reply.arguments().value(0).value<QDBusUnixFileDescriptor>();
        if (reply.type() == QDBusMessage::ReplyMessage && lock.isValid()) {
            granted(id, lock, answer);
        } else {
            answer(std::nullopt);
        }
    });
}

void LinuxDisplaySleepAssertions::granted(AssertionID id, Hold hold, const Answer& answer) {
    // Stored before the answer runs, so that the callback can release the id at once.
    m_held.emplace(id, std::move(hold));
    answer(id);
}

void LinuxDisplaySleepAssertions::release(AssertionID id) {
    auto it = m_held.find(id);
    if (it == m_held.end()) {
        return;
    }
    // Runs before the erase, since the hold it reads lives in the map entry.
    releaseHold(it->second);
    m_held.erase(it);
}

void LinuxDisplaySleepAssertions::releaseHold(const Hold& hold) {
    if (const auto* cookie = std::get_if<quint32>(&hold)) {
        auto call = QDBusMessage::createMethodCall(screenSaverService, screenSaverPath, screenSaverService,
                                                   QStringLiteral("UnInhibit"));
        call << *cookie;
        dbus::sendAndForget(QDBusConnection::sessionBus(), call);
    }
    // A logind lock ends when its descriptor closes, which happens when the last copy of it goes.
}

} // namespace vumo::platform
