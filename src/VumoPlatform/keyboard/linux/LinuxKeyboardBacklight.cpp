/*
 * Picks between two ways to the keyboard light and serves readers and writers from the one chosen.
 * The constructor finds a usable LED as the fallback, subscribes to UPower's signal and starts an
 * asynchronous probe, whose outcome settle() stores before it announces `ready`. From then on
 * UPower levels come from a cached value that the signal keeps current, while LED levels are read
 * from sysfs on each call. The mutex covers the mode, the cached numbers and the bus, and is
 * released before observers are told.
 */
#include "VumoPlatform/keyboard/linux/LinuxKeyboardBacklight.h"

#include "VumoDBus/Calls.h"
#include "VumoDBus/SignalConnection.h"
#include "VumoPlatform/dbus/LogindSession.h"
#include "VumoPlatform/sysfs/SysfsAttribute.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vumo::platform {

namespace {
const QString upower = QStringLiteral("org.freedesktop.UPower");
const QString kbdPath = QStringLiteral("/org/freedesktop/UPower/KbdBacklight");
const QString kbdInterface = QStringLiteral("org.freedesktop.UPower.KbdBacklight");

// An error reply, a reply without arguments and one that is not a number all come out as nullopt,
// so callers have a single failure to handle.
std::optional<int> intReply(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    bool ok = false;
    const int value = reply.arguments().first().toInt(&ok);
    return ok ? std::optional(value) : std::nullopt;
}
} // namespace

LinuxKeyboardBacklight::LinuxKeyboardBacklight(QDBusConnection systemBus, LogindSession& session,
                                               const QString& ledsRoot, QObject* parent)
    : QObject(parent), m_session(session), m_bus(std::move(systemBus)) {
    const QDir leds(ledsRoot);
    // Taken in name order, so the choice is stable when several LEDs match; one whose maximum is
    // missing or 0 is passed over.
    for (const QString& name : leds.entryList({QStringLiteral("*::kbd_backlight")}, QDir::Dirs, QDir::Name)) {
        if (readSysfsInteger(leds.filePath(name) + QStringLiteral("/max_brightness")).value_or(0) > 0) {
            m_ledFolder = leds.filePath(name);
            m_ledName = name;
            break;
        }
    }
    // Subscribed before the level is asked for, so a change that follows the answer is not missed.
    listen();
    probe();
}

void LinuxKeyboardBacklight::attach(QDBusConnection systemBus) {
    {
        // A writer on another thread may be copying the bus at this moment.
        std::lock_guard lock(m_mutex);
        m_bus = std::move(systemBus);
    }
    listen();
    // The previous mode stays in force until this probe settles.
    probe();
}

// Main thread, where the bus is only ever replaced.
void LinuxKeyboardBacklight::listen() {
    m_changedSignal = std::make_unique<dbus::SignalConnection>(
        m_bus, upower, kbdPath, kbdInterface, QStringLiteral("BrightnessChanged"), QStringList{},
        [this](const QDBusMessage& message) { brightnessChanged(message); });
}

LinuxKeyboardBacklight::~LinuxKeyboardBacklight() = default;

void LinuxKeyboardBacklight::probe() {
    const auto call =
        QDBusMessage::createMethodCall(upower, kbdPath, kbdInterface, QStringLiteral("GetMaxBrightness"));
    dbus::asyncCall(m_bus, call, this, [this](const QDBusMessage& reply) {
        const auto max = intReply(reply);
        // UPower being absent and UPower reporting no steps both lead to the LED. This check also
        // keeps the divisor in brightness() above 0.
        if (!max || *max <= 0) {
            settle(m_ledFolder.isEmpty() ? Mode::none : Mode::led);
            return;
        }
        const auto get =
            QDBusMessage::createMethodCall(upower, kbdPath, kbdInterface, QStringLiteral("GetBrightness"));
        dbus::asyncCall(m_bus, get, this, [this, max = *max](const QDBusMessage& levelReply) {
            const auto level = intReply(levelReply);
            if (!level) {
                settle(m_ledFolder.isEmpty() ? Mode::none : Mode::led);
                return;
            }
            settle(Mode::upower, max, *level);
        });
    });
}

void LinuxKeyboardBacklight::settle(Mode mode, int max, int level) {
    {
        std::lock_guard lock(m_mutex);
        m_mode = mode;
        m_max = max;
        m_level = level;
    }
    // Sent after the lock is released: an observer that calls hasReader() or brightness() takes
    // the same mutex, which is not recursive.
    m_changed.send(Change::ready);
}

void LinuxKeyboardBacklight::brightnessChanged(const QDBusMessage& message) {
    bool ok = false;
    const int level = message.arguments().value(0).toInt(&ok);
    {
        std::lock_guard lock(m_mutex);
        // While probing, the level comes from the GetBrightness reply instead; in LED mode the
        // cached level is not used.
        if (m_mode != Mode::upower || !ok) {
            return;
        }
        m_level = level;
    }
    m_changed.send(Change::level);
}

bool LinuxKeyboardBacklight::hasReader() const {
    std::lock_guard lock(m_mutex);
    return m_mode == Mode::upower || m_mode == Mode::led;
}

bool LinuxKeyboardBacklight::reportsChanges() const {
    std::lock_guard lock(m_mutex);
    return m_mode == Mode::probing || m_mode == Mode::upower;
}

float LinuxKeyboardBacklight::brightness() {
    std::unique_lock lock(m_mutex);
    if (m_mode == Mode::upower) {
        // Level 1 of a maximum of 2 reads as 0.5.
        return static_cast<float>(static_cast<double>(m_level) / static_cast<double>(m_max));
    }
    if (m_mode != Mode::led) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    // The LED's folder and name are set only in the constructor, so the file reads need no lock.
    lock.unlock();
    const auto level = readSysfsInteger(m_ledFolder + QStringLiteral("/brightness"));
    const auto max = readSysfsInteger(m_ledFolder + QStringLiteral("/max_brightness"));
    if (!level || !max || *max <= 0) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    return static_cast<float>(static_cast<double>(*level) / static_cast<double>(*max));
}

bool LinuxKeyboardBacklight::setBrightness(float level) {
    // Clamping would let NaN through, and rounding it gives no usable number.
    if (!std::isfinite(level)) {
        return false;
    }
    const double clamped = std::clamp(static_cast<double>(level), 0.0, 1.0);
    std::unique_lock lock(m_mutex);
    if (m_mode == Mode::upower) {
        // Rounded to the nearest step: 0.6 of a maximum of 2 is 1.2, sent as 1.
        const int value = static_cast<int>(std::lround(clamped * m_max));
        // Copied under the lock, so attach() can replace the bus while this call goes out. The
        // cached level is left alone until BrightnessChanged reports the new one.
        const QDBusConnection bus = m_bus;
        lock.unlock();
        auto call =
            QDBusMessage::createMethodCall(upower, kbdPath, kbdInterface, QStringLiteral("SetBrightness"));
        call << value;
        dbus::sendAndForget(bus, call);
        return true;
    }
    if (m_mode != Mode::led) {
        return false;
    }
    lock.unlock();
    const auto max = readSysfsInteger(m_ledFolder + QStringLiteral("/max_brightness"));
    if (!max || *max <= 0) {
        return false;
    }
    return m_session.setBrightness(QStringLiteral("leds"), m_ledName,
                                   static_cast<quint32>(std::lround(clamped * static_cast<double>(*max))));
}

kit::Subscription LinuxKeyboardBacklight::observe(std::function<void(Change)> changed) {
    return m_changed.connect(std::move(changed));
}

} // namespace vumo::platform
