#pragma once

#include "helpers/vumo-nowplaying/PlayerFacts.h"

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

class QDBusMessage;

namespace vumo::dbus {
class SignalConnection;
}

namespace vumo::nowplaying {

// One MPRIS player on the bus: its facts, kept current from its signals. Nothing here blocks: the
// player is read with asynchronous calls, each bounded by callTimeoutMs.
class MprisPlayer : public QObject {
    Q_OBJECT
public:
    static constexpr auto objectPath = "/org/mpris/MediaPlayer2";
    static constexpr auto playerInterface = "org.mpris.MediaPlayer2.Player";
    static constexpr auto rootInterface = "org.mpris.MediaPlayer2";
    static constexpr int callTimeoutMs = 1000;

    MprisPlayer(QDBusConnection bus, const QString& busName, QObject* parent = nullptr);

    // Whether a bus name is an MPRIS player's.
    static bool isPlayerName(const QString& busName);
    // The bus names of the players on `bus`, in the bus's order (none when the bus does not answer).
    static void findAll(const QDBusConnection& bus, QObject* context,
                        std::function<void(const QStringList& busNames)> done);
    ~MprisPlayer() override;

    // Reads every property anew; `done` runs once all answers (or errors) are in, never once this
    // object is gone.
    void refresh(std::function<void()> done = {});
    const PlayerFacts& facts() const { return m_facts; }
    void setStartedPlaying(std::uint64_t sequence) { m_facts.startedPlaying = sequence; }

signals:
    // Something changed; `positionMoved` when the position is new (a seek, a new item, a new pace),
    // `startedPlaying` when the player went from not playing to playing.
    void changed(bool positionMoved, bool startedPlaying);

private:
    void propertiesChanged(const QDBusMessage& message);
    void seeked(const QDBusMessage& message);
    void apply(const QVariantMap& properties);
    void readPosition(std::function<void()> done);

    QDBusConnection m_bus;
    PlayerFacts m_facts;
    std::unique_ptr<dbus::SignalConnection> m_propertiesChanged;
    std::unique_ptr<dbus::SignalConnection> m_seeked;
};

} // namespace vumo::nowplaying
