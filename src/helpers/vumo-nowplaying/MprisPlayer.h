#pragma once

#include "helpers/vumo-nowplaying/PlayerFacts.h"

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace vumo::nowplaying {

// One MPRIS player on the bus: its facts, kept current from its signals.
class MprisPlayer : public QObject {
    Q_OBJECT
public:
    static constexpr auto objectPath = "/org/mpris/MediaPlayer2";
    static constexpr auto playerInterface = "org.mpris.MediaPlayer2.Player";
    static constexpr auto rootInterface = "org.mpris.MediaPlayer2";
    static constexpr int callTimeoutMs = 1000;

    MprisPlayer(QDBusConnection bus, const QString& busName, QObject* parent = nullptr);

    // Reads every property anew (blocking, each call bounded by callTimeoutMs).
    void refresh();
    const PlayerFacts& facts() const { return m_facts; }
    void setStartedPlaying(std::uint64_t sequence) { m_facts.startedPlaying = sequence; }

    // Player properties as plain values (a{sv} and nested lists unpacked, object paths as text).
    static QVariant plain(const QVariant& value);

signals:
    // Something changed; `positionMoved` when the position is new (a seek, a new item, a new pace),
    // `startedPlaying` when the player went from not playing to playing.
    void changed(bool positionMoved, bool startedPlaying);

private slots:
    void onPropertiesChanged(const QString& interface, const QVariantMap& changed,
                             const QStringList& invalidated);
    void onSeeked(qlonglong positionUs);

private:
    void apply(const QVariantMap& properties);
    void readPosition();

    QDBusConnection m_bus;
    PlayerFacts m_facts;
};

} // namespace vumo::nowplaying
