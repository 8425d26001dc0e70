#pragma once

#include "helpers/vumo-nowplaying/MprisPlayer.h"
#include "helpers/vumo-nowplaying/NowPlayingPayload.h"

#include <QDBusConnection>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace vumo::nowplaying {

// The "stream" command: follows the player that most recently started playing (else a paused one)
// and writes what it plays as JSON lines: a whole state ("diff" false, with the followed player's
// bus name as "player") when the followed player changes, else only the keys that changed ("diff"
// true). Changes are gathered for `debounceMs`.
class PlayerTracker : public QObject {
    Q_OBJECT
public:
    PlayerTracker(QDBusConnection bus, int debounceMs, std::FILE* out, QObject* parent = nullptr);
    ~PlayerTracker() override;

    // Finds the players on the bus and writes the first line once each has been read.
    void start();

private:
    void nameOwnerChanged(const QDBusMessage& message);
    void addPlayer(const QString& busName);
    void removePlayer(const QString& busName);
    void playerChanged(MprisPlayer* player, bool positionMoved, bool startedPlaying);
    void writeLine();
    std::optional<NowPlayingPayload::Artwork> artworkFor(const PlayerFacts& facts);

    QDBusConnection m_bus;
    std::FILE* m_out;
    QTimer m_debounce;
    std::unique_ptr<dbus::SignalConnection> m_nameOwnerChanged;
    QMap<QString, MprisPlayer*> m_players;
    // Until the first line: whether the bus has listed its names, and the players not read yet.
    bool m_listed = false;
    QSet<QString> m_unread;
    std::uint64_t m_playSequence = 0;
    bool m_started = false;
    QString m_followed;
    QJsonObject m_sent;
    bool m_positionMoved = false;
    QString m_artworkUrl;
    std::optional<NowPlayingPayload::Artwork> m_artwork;
};

} // namespace vumo::nowplaying
