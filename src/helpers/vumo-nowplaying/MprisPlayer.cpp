/*
 * Mirrors one media player's D-Bus properties in m_facts and announces updates through changed().
 * Construction only subscribes to the player's two signals; the first values arrive when refresh()
 * is called. A PropertiesChanged signal either patches the mirror through apply() or, if it names
 * invalidated properties, causes a full refresh(). Position takes its own path, through
 * readPosition() and seeked(), and is stored with the monotonic time at which it was recorded.
 */
#include "helpers/vumo-nowplaying/MprisPlayer.h"

#include "VumoDBus/Calls.h"
#include "VumoDBus/SignalConnection.h"
#include "VumoDBus/Values.h"

#include <QDBusMessage>
#include <QStringList>

#include <cmath>
#include <memory>

namespace vumo::nowplaying {
namespace {

const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

} // namespace

MprisPlayer::MprisPlayer(QDBusConnection bus, const QString& busName, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)) {
    m_facts.busName = busName;
    // Only the owner of the player's name is heard: another client may send the same signals.
    m_propertiesChanged = std::make_unique<dbus::SignalConnection>(
        m_bus, busName, QLatin1String(objectPath), propertiesInterface, QStringLiteral("PropertiesChanged"),
        QStringList{}, [this](const QDBusMessage& message) { propertiesChanged(message); });
    m_seeked = std::make_unique<dbus::SignalConnection>(
        m_bus, busName, QLatin1String(objectPath), QLatin1String(playerInterface), QStringLiteral("Seeked"),
        QStringList{}, [this](const QDBusMessage& message) { seeked(message); });
}

// Defaulted here because the header only forward-declares SignalConnection, and destroying the
// unique_ptr members needs the complete type.
MprisPlayer::~MprisPlayer() = default;

// The prefix ends in a dot, so the bare "org.mpris.MediaPlayer2" does not match while
// "org.mpris.MediaPlayer2.example" does.
bool MprisPlayer::isPlayerName(const QString& busName) {
    return busName.startsWith(QLatin1String("org.mpris.MediaPlayer2."));
}

void MprisPlayer::findAll(const QDBusConnection& bus, QObject* context,
                          std::function<void(const QStringList& busNames)> done) {
    const auto call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames"));
    dbus::asyncCall(
        bus, call, context,
        [done = std::move(done)](const QDBusMessage& reply) {
            QStringList players;
            // A reply without a string list counts as no names, so done still runs, with an empty
            // list.
            for (const QString& name : dbus::argument<QStringList>(reply, 0).value_or(QStringList())) {
                if (isPlayerName(name)) {
                    players.push_back(name);
                }
            }
            done(players);
        },
        callTimeoutMs);
}

void MprisPlayer::refresh(std::function<void()> done) {
    // Three answers; the last one in ends the read.
    auto pending = std::make_shared<int>(3);
    // Copied into three callbacks that share one counter through the pointer; a plain int would be
    // counted down separately in each copy. done may be empty here.
    const auto finishOne = [pending, done = std::move(done)] {
        if (--*pending == 0 && done) {
            done();
        }
    };
    for (const char* interface : {rootInterface, playerInterface}) {
        dbus::getAll(
            m_bus, m_facts.busName, QLatin1String(objectPath), QLatin1String(interface), this,
            [this, finishOne](bool ok, const QVariantMap& properties) {
                // A failed read leaves the earlier facts in place but still counts, otherwise done
                // would never run.
                if (ok) {
                    apply(properties);
                }
                finishOne();
            },
            callTimeoutMs);
    }
    readPosition(finishOne);
}

// The map may hold only some properties; those absent from it keep their value. Position is
// skipped even when a full read delivers it, because readPosition() records it together with its
// time.
void MprisPlayer::apply(const QVariantMap& properties) {
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        const QVariant value = dbus::plain(it.value());
        const QString& name = it.key();
        if (name == QLatin1String("DesktopEntry")) {
            m_facts.desktopEntry = value.toString();
        } else if (name == QLatin1String("PlaybackStatus")) {
            m_facts.playbackStatus = value.toString();
        } else if (name == QLatin1String("Rate")) {
            // A rate that is not a finite number would turn every reported position into garbage.
            bool ok = false;
            const double rate = value.toDouble(&ok);
            m_facts.rate = ok && std::isfinite(rate) ? rate : 1.0;
        } else if (name == QLatin1String("Shuffle")) {
            // Anything but a real boolean becomes unknown rather than off, and the payload then
            // leaves the shuffle mode out.
            m_facts.shuffle =
                value.metaType().id() == QMetaType::Bool ? std::optional(value.toBool()) : std::nullopt;
        } else if (name == QLatin1String("LoopStatus")) {
            m_facts.loopStatus = value.toString();
        } else if (name == QLatin1String("Metadata")) {
            // Replaces the whole map, so fields of the previous track that the new one lacks do
            // not linger.
            m_facts.metadata = value.toMap();
        }
    }
}

// done is called unchecked, so callers have to pass a callable one. It also runs after a failed
// read, which clears the old position.
void MprisPlayer::readPosition(std::function<void()> done) {
    dbus::get(
        m_bus, m_facts.busName, QLatin1String(objectPath), QLatin1String(playerInterface),
        QStringLiteral("Position"), this,
        [this, done = std::move(done)](bool answered, const QVariant& value) {
            // Read as a double: a player that sends a huge floating value instead of an int64 must
            // not overflow an integer conversion.
            bool ok = false;
            const double us = answered ? dbus::plain(value).toDouble(&ok) : 0.0;
            // The player counts in microseconds: 90500000 becomes 90.5 seconds.
            m_facts.position = ok && std::isfinite(us) ? std::optional(us / 1e6) : std::nullopt;
            m_facts.positionAsOfMs = PlayerFacts::monotonicMs();
            done();
        },
        callTimeoutMs);
}

void MprisPlayer::propertiesChanged(const QDBusMessage& message) {
    const auto interface = dbus::argument<QString>(message, 0);
    const auto changed = dbus::argument<QVariantMap>(message, 1);
    const auto invalidated = dbus::argument<QStringList>(message, 2);
    if (!interface || !changed || !invalidated ||
        (*interface != QLatin1String(playerInterface) && *interface != QLatin1String(rootInterface))) {
        return;
    }
    // Noted before the facts change, so that only a step from not playing to playing counts as a
    // start.
    const bool wasPlaying = m_facts.isPlaying();
    // Invalidated properties come without their new values, so everything is read again, including
    // what this message did carry. changed() waits until all three reads have ended.
    if (!invalidated->isEmpty()) {
        refresh([this, wasPlaying] { emit this->changed(true, !wasPlaying && m_facts.isPlaying()); });
        return;
    }
    // Copied out before apply() can replace the metadata.
    const QString track = m_facts.metadata.value(QStringLiteral("mpris:trackid")).toString();
    apply(*changed);
    // Position is not announced by the player: read it again whenever its pace or item may differ.
    const bool moved = changed->contains(QStringLiteral("PlaybackStatus")) ||
                       changed->contains(QStringLiteral("Rate")) ||
                       m_facts.metadata.value(QStringLiteral("mpris:trackid")).toString() != track ||
                       changed->contains(QStringLiteral("Metadata"));
    // Who started playing when is told at once, so that the order of starts is the order of signals.
    emit this->changed(false, !wasPlaying && m_facts.isPlaying());
    // A start of playback thus emits twice: changed(false, true) at once, then changed(true,
    // false) when the position has been answered or has failed.
    if (moved) {
        readPosition([this] { emit this->changed(true, false); });
    }
}

void MprisPlayer::seeked(const QDBusMessage& message) {
    const auto positionUs = dbus::argument<qlonglong>(message, 0);
    if (!positionUs) {
        return;
    }
    // The signal carries the new position itself, in microseconds, so no further call to the
    // player is needed.
    m_facts.position = static_cast<double>(*positionUs) / 1e6;
    m_facts.positionAsOfMs = PlayerFacts::monotonicMs();
    emit changed(true, false);
}

} // namespace vumo::nowplaying
