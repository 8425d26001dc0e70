#include "helpers/vumo-nowplaying/MprisPlayer.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <cmath>

namespace vumo::nowplaying {
namespace {

constexpr auto propertiesInterface = "org.freedesktop.DBus.Properties";

} // namespace

MprisPlayer::MprisPlayer(QDBusConnection bus, const QString& busName, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)) {
    m_facts.busName = busName;
    m_bus.connect(busName, QLatin1String(objectPath), QLatin1String(propertiesInterface),
                  QStringLiteral("PropertiesChanged"), this,
                  SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
    m_bus.connect(busName, QLatin1String(objectPath), QLatin1String(playerInterface),
                  QStringLiteral("Seeked"), this, SLOT(onSeeked(qlonglong)));
}

QVariant MprisPlayer::plain(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<QDBusVariant>()) {
        return plain(value.value<QDBusVariant>().variant());
    }
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>()) {
        return value.value<QDBusObjectPath>().path();
    }
    if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
        const auto argument = value.value<QDBusArgument>();
        // Only a{sv} is read as a map: demarshalling another map type as one crashes inside libdbus.
        if (argument.currentType() == QDBusArgument::MapType &&
            argument.currentSignature() == QLatin1String("a{sv}")) {
            QVariantMap map;
            argument >> map;
            for (auto it = map.begin(); it != map.end(); ++it) {
                it.value() = plain(it.value());
            }
            return map;
        }
        if (argument.currentType() == QDBusArgument::ArrayType &&
            argument.currentSignature() == QLatin1String("as")) {
            QStringList list;
            argument >> list;
            return list;
        }
        return {};
    }
    return value;
}

void MprisPlayer::refresh() {
    for (const char* interface : {rootInterface, playerInterface}) {
        auto call =
            QDBusMessage::createMethodCall(m_facts.busName, QLatin1String(objectPath),
                                           QLatin1String(propertiesInterface), QStringLiteral("GetAll"));
        call << QLatin1String(interface);
        const QDBusMessage reply = m_bus.call(call, QDBus::Block, callTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            apply(plain(reply.arguments().constFirst()).toMap());
        }
    }
    readPosition();
}

void MprisPlayer::apply(const QVariantMap& properties) {
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        const QVariant value = plain(it.value());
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
            m_facts.shuffle =
                value.metaType().id() == QMetaType::Bool ? std::optional(value.toBool()) : std::nullopt;
        } else if (name == QLatin1String("LoopStatus")) {
            m_facts.loopStatus = value.toString();
        } else if (name == QLatin1String("Metadata")) {
            m_facts.metadata = value.toMap();
        }
    }
}

void MprisPlayer::readPosition() {
    auto call = QDBusMessage::createMethodCall(m_facts.busName, QLatin1String(objectPath),
                                               QLatin1String(propertiesInterface), QStringLiteral("Get"));
    call << QLatin1String(playerInterface) << QStringLiteral("Position");
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, callTimeoutMs);
    // Read as a double: a player that sends a huge floating value instead of an int64 must not
    // overflow an integer conversion.
    bool ok = false;
    const double us = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                          ? plain(reply.arguments().constFirst()).toDouble(&ok)
                          : 0.0;
    m_facts.position = ok && std::isfinite(us) ? std::optional(us / 1e6) : std::nullopt;
    m_facts.positionAsOfMs = PlayerFacts::monotonicMs();
}

void MprisPlayer::onPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                      const QStringList& invalidated) {
    if (interface != QLatin1String(playerInterface) && interface != QLatin1String(rootInterface)) {
        return;
    }
    const bool wasPlaying = m_facts.isPlaying();
    if (!invalidated.isEmpty()) {
        refresh();
        emit this->changed(true, !wasPlaying && m_facts.isPlaying());
        return;
    }
    const QString track = m_facts.metadata.value(QStringLiteral("mpris:trackid")).toString();
    apply(changed);
    // Position is not announced by the player: read it again whenever its pace or item may differ.
    const bool moved = changed.contains(QStringLiteral("PlaybackStatus")) ||
                       changed.contains(QStringLiteral("Rate")) ||
                       m_facts.metadata.value(QStringLiteral("mpris:trackid")).toString() != track ||
                       changed.contains(QStringLiteral("Metadata"));
    if (moved) {
        readPosition();
    }
    emit this->changed(moved, !wasPlaying && m_facts.isPlaying());
}

void MprisPlayer::onSeeked(qlonglong positionUs) {
    m_facts.position = static_cast<double>(positionUs) / 1e6;
    m_facts.positionAsOfMs = PlayerFacts::monotonicMs();
    emit changed(true, false);
}

} // namespace vumo::nowplaying
