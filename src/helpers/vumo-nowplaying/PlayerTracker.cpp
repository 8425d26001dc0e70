/*
 * Keeps one MprisPlayer for each player name on the bus and turns their changes into JSON lines.
 * Bus signals and player reports update the shared state and restart the debounce timer; when it
 * fires, writeLine picks the player to follow, compares its payload with the last one sent and
 * writes a whole state or a diff. The first line is held back until the start-up reads are
 * complete, so the steps that can complete them call writeLine directly.
 */
#include "helpers/vumo-nowplaying/PlayerTracker.h"

#include "VumoDBus/SignalConnection.h"
#include "VumoDBus/Values.h"

#include <QDBusMessage>
#include <QJsonDocument>

#include <vector>

namespace vumo::nowplaying {

PlayerTracker::PlayerTracker(QDBusConnection bus, int debounceMs, std::FILE* out, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)), m_out(out) {
    // Each start() restarts the wait: with 120 ms, changes at 0, 50 and 100 ms give one line at
    // 220 ms.
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(debounceMs);
    connect(&m_debounce, &QTimer::timeout, this, &PlayerTracker::writeLine);
}

// Destroying the unique_ptr member needs the complete SignalConnection type, which is included
// here.
PlayerTracker::~PlayerTracker() = default;

void PlayerTracker::start() {
    const QString busService = QStringLiteral("org.freedesktop.DBus");
    // Connected before the names are listed: the bus answers and signals in order, so no player
    // that comes or goes in between is missed.
    m_nameOwnerChanged = std::make_unique<dbus::SignalConnection>(
        m_bus, busService, QStringLiteral("/org/freedesktop/DBus"), busService,
        QStringLiteral("NameOwnerChanged"), QStringList{},
        [this](const QDBusMessage& message) { nameOwnerChanged(message); });
    MprisPlayer::findAll(m_bus, this, [this](const QStringList& busNames) {
        for (const QString& name : busNames) {
            // A player that appeared while the list was pending is already in the map through its
            // signal. Adding it again would overwrite the entry while the first object went on
            // reporting.
            if (!m_players.contains(name)) {
                // Must come before addPlayer, whose refresh callback removes the name again.
                m_unread.insert(name);
                addPlayer(name);
            }
        }
        // Set before writeLine, which would otherwise hold back the line; when no player was
        // found, this call writes an empty payload.
        m_listed = true;
        writeLine();
    });
}

void PlayerTracker::nameOwnerChanged(const QDBusMessage& message) {
    const auto name = dbus::argument<QString>(message, 0);
    const auto oldOwner = dbus::argument<QString>(message, 1);
    const auto newOwner = dbus::argument<QString>(message, 2);
    if (!name || !oldOwner || !newOwner || !MprisPlayer::isPlayerName(*name)) {
        return;
    }
    // A name passing straight from one owner to another has both fields set, so the old player is
    // removed before the new one takes the same key.
    if (!oldOwner->isEmpty()) {
        removePlayer(*name);
    }
    if (!newOwner->isEmpty()) {
        addPlayer(*name);
    }
    m_debounce.start();
}

void PlayerTracker::addPlayer(const QString& busName) {
    auto* player = new MprisPlayer(m_bus, busName, this);
    m_players.insert(busName, player);
    connect(player, &MprisPlayer::changed, this,
            [this, player](bool moved, bool started) { playerChanged(player, moved, started); });
    player->refresh([this, player, busName] {
        if (player->facts().isPlaying()) {
            // Players already playing when found are ranked in the order their reads finish.
            // Counting up first keeps 0 free for "never".
            player->setStartedPlaying(++m_playSequence);
        }
        // remove is true only for a name from the start-up list; the last of these releases the
        // first line without the debounce delay.
        if (m_unread.remove(busName)) {
            writeLine();
        } else {
            m_debounce.start();
        }
    });
}

void PlayerTracker::removePlayer(const QString& busName) {
    if (MprisPlayer* player = m_players.take(busName)) {
        player->deleteLater();
    }
    // A player that vanishes before it was read would otherwise hold back the first line for good.
    if (m_unread.remove(busName)) {
        writeLine();
    }
}

void PlayerTracker::playerChanged(MprisPlayer* player, bool positionMoved, bool startedPlaying) {
    if (startedPlaying) {
        player->setStartedPlaying(++m_playSequence);
    }
    // Gathered with "or", so that a later change without a jump does not erase an earlier jump
    // from the same debounce period.
    m_positionMoved = m_positionMoved || positionMoved;
    m_debounce.start();
}

std::optional<NowPlayingPayload::Artwork> PlayerTracker::artworkFor(const PlayerFacts& facts) {
    const QString url = facts.metadata.value(QStringLiteral("mpris:artUrl")).toString();
    // The image is read only when the URL changes, not for each line; a failed read is remembered
    // as well.
    if (url != m_artworkUrl) {
        m_artworkUrl = url;
        m_artwork = url.isEmpty() ? std::nullopt : NowPlayingPayload::readArtwork(url);
    }
    return m_artwork;
}

void PlayerTracker::writeLine() {
    // The first line waits until every player found at the start has been read.
    if (!m_started && (!m_listed || !m_unread.isEmpty())) {
        return;
    }
    std::vector<const PlayerFacts*> candidates;
    for (const MprisPlayer* player : std::as_const(m_players)) {
        candidates.push_back(&player->facts());
    }
    const PlayerFacts* followed = NowPlayingPayload::followed(candidates);
    const QString name = followed ? followed->busName : QString();
    const QJsonObject payload =
        followed ? NowPlayingPayload::of(*followed, artworkFor(*followed)) : QJsonObject();
    // Plain values: GCC 12 at -O3 warns that the disengaged optional may be read uninitialised.
    const auto maybePosition = followed ? followed->positionAt(PlayerFacts::monotonicMs()) : std::nullopt;
    const bool hasPosition = maybePosition.has_value();
    const double elapsed = maybePosition.value_or(0.0);

    QJsonObject line;
    // Also taken when the last player goes away: the name becomes empty, and the line carries an
    // empty payload and no "player" key.
    if (!m_started || name != m_followed) {
        QJsonObject whole = payload;
        if (hasPosition) {
            whole.insert(QLatin1String("elapsedTime"), elapsed);
        }
        line.insert(QLatin1String("payload"), whole);
        line.insert(QLatin1String("diff"), false);
        // Commands name this player, so that they reach the one shown and no other.
        if (followed) {
            line.insert(QLatin1String("player"), name);
        }
    } else {
        QJsonObject changes = NowPlayingPayload::changes(m_sent, payload);
        // Ordinary playback is not a change, so the position is repeated only after a jump.
        if (m_positionMoved && hasPosition) {
            changes.insert(QLatin1String("elapsedTime"), elapsed);
        }
        if (changes.isEmpty()) {
            m_positionMoved = false;
            return;
        }
        line.insert(QLatin1String("payload"), changes);
        line.insert(QLatin1String("diff"), true);
    }
    m_started = true;
    m_followed = name;
    // Kept without "elapsedTime"; with it, the next comparison would report that key as gone and
    // send null.
    m_sent = payload;
    m_positionMoved = false;
    const QByteArray bytes = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(bytes.constData(), 1, bytes.size(), m_out);
    // Standard output is fully buffered on a pipe, so without this a line could sit unread until
    // the buffer fills.
    std::fflush(m_out);
}

} // namespace vumo::nowplaying
