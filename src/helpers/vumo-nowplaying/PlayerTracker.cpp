#include "helpers/vumo-nowplaying/PlayerTracker.h"

#include <QDBusConnectionInterface>
#include <QJsonDocument>

#include <vector>

namespace vumo::nowplaying {
namespace {

bool isPlayerName(const QString& name) {
    return name.startsWith(QLatin1String("org.mpris.MediaPlayer2."));
}

} // namespace

PlayerTracker::PlayerTracker(QDBusConnection bus, int debounceMs, std::FILE* out, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)), m_out(out) {
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(debounceMs);
    connect(&m_debounce, &QTimer::timeout, this, &PlayerTracker::writeLine);
}

void PlayerTracker::start() {
    m_bus.connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                  QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"), this,
                  SLOT(onNameOwnerChanged(QString, QString, QString)));
    const QStringList names = m_bus.interface()->registeredServiceNames().value();
    for (const QString& name : names) {
        if (isPlayerName(name)) {
            addPlayer(name);
        }
    }
    writeLine();
}

void PlayerTracker::onNameOwnerChanged(const QString& name, const QString& oldOwner,
                                       const QString& newOwner) {
    if (!isPlayerName(name)) {
        return;
    }
    if (!oldOwner.isEmpty()) {
        removePlayer(name);
    }
    if (!newOwner.isEmpty()) {
        addPlayer(name);
    }
    m_debounce.start();
}

void PlayerTracker::addPlayer(const QString& busName) {
    auto* player = new MprisPlayer(m_bus, busName, this);
    m_players.insert(busName, player);
    player->refresh();
    if (player->facts().isPlaying()) {
        player->setStartedPlaying(++m_playSequence);
    }
    connect(player, &MprisPlayer::changed, this,
            [this, player](bool moved, bool started) { playerChanged(player, moved, started); });
}

void PlayerTracker::removePlayer(const QString& busName) {
    if (MprisPlayer* player = m_players.take(busName)) {
        player->deleteLater();
    }
}

void PlayerTracker::playerChanged(MprisPlayer* player, bool positionMoved, bool startedPlaying) {
    if (startedPlaying) {
        player->setStartedPlaying(++m_playSequence);
    }
    m_positionMoved = m_positionMoved || positionMoved;
    m_debounce.start();
}

std::optional<NowPlayingPayload::Artwork> PlayerTracker::artworkFor(const PlayerFacts& facts) {
    const QString url = facts.metadata.value(QStringLiteral("mpris:artUrl")).toString();
    if (url != m_artworkUrl) {
        m_artworkUrl = url;
        m_artwork = url.isEmpty() ? std::nullopt : NowPlayingPayload::readArtwork(url);
    }
    return m_artwork;
}

void PlayerTracker::writeLine() {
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
    if (!m_started || name != m_followed) {
        QJsonObject whole = payload;
        if (hasPosition) {
            whole.insert(QLatin1String("elapsedTime"), elapsed);
        }
        line.insert(QLatin1String("payload"), whole);
        line.insert(QLatin1String("diff"), false);
    } else {
        QJsonObject changes = NowPlayingPayload::changes(m_sent, payload);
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
    m_sent = payload;
    m_positionMoved = false;
    const QByteArray bytes = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(bytes.constData(), 1, bytes.size(), m_out);
    std::fflush(m_out);
}

} // namespace vumo::nowplaying
