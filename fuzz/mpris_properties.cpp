// A player's PropertiesChanged signal as the now-playing helper reads it: the changed properties
// taken into the player's facts, the facts turned into a line's payload and its diff against the
// payload before, and that diff read back by the application.
#include "DBusSupport.h"
#include "VumoDBus/Values.h"
#include "VumoServices/nowplaying/NowPlayingProtocol.h"
#include "helpers/vumo-nowplaying/NowPlayingPayload.h"
#include "helpers/vumo-nowplaying/PlayerFacts.h"

#include <QJsonDocument>

#include <cmath>

// Each input becomes three arguments of one D-Bus call, sent over the loopback connection so that
// they are read as received. The changed map then updates fresh player facts, and the payloads
// from before and after that update are compared. The difference is written as one compact JSON
// line, parsed again and merged into a new state.
VUMO_FUZZ_SET_UP

namespace {

// The helper's own reading of a changed-properties map (MprisPlayer::apply).
void apply(const QVariantMap& properties, vumo::nowplaying::PlayerFacts& facts) {
    // Properties missing from the map keep their earlier value, and unknown names are ignored.
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        const QVariant value = vumo::dbus::plain(it.value());
        const QString& name = it.key();
        if (name == QLatin1String("DesktopEntry")) {
            facts.desktopEntry = value.toString();
        } else if (name == QLatin1String("PlaybackStatus")) {
            facts.playbackStatus = value.toString();
        } else if (name == QLatin1String("Rate")) {
            bool ok = false;
            const double rate = value.toDouble(&ok);
            // Infinity can convert with ok set, hence the second check; both it and text such as
            // "fast" give 1.0.
            facts.rate = ok && std::isfinite(rate) ? rate : 1.0;
        } else if (name == QLatin1String("Shuffle")) {
            // toBool() would also accept numbers and text, so the type is checked first; anything
            // but a real bool clears the value.
            facts.shuffle =
                value.metaType().id() == QMetaType::Bool ? std::optional(value.toBool()) : std::nullopt;
        } else if (name == QLatin1String("LoopStatus")) {
            facts.loopStatus = value.toString();
        } else if (name == QLatin1String("Metadata")) {
            facts.metadata = value.toMap();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vumo;
    // Static, so the connection is set up once and reused by later inputs.
    static fuzz::LoopbackPeer peer;
    dbus::registerTypes();
    // Braced initialisation runs left to right, so the three values take consecutive stretches of
    // the input.
    fuzz::InputReader in(fuzz::bytes(data, size));
    // interface name, changed properties, invalidated names
    const QVariantList arguments{fuzz::readValue(in), fuzz::readValue(in), fuzz::readValue(in)};
    const auto message = peer.call(arguments);
    if (!message) {
        return 0;
    }
    const auto changed = dbus::argument<QVariantMap>(*message, 1);
    (void)dbus::argument<QString>(*message, 0);
    (void)dbus::argument<QStringList>(*message, 2);
    if (!changed) {
        return 0;
    }
    nowplaying::PlayerFacts facts;
    facts.busName = QStringLiteral("org.mpris.MediaPlayer2.fuzz");
    // Must be taken before apply(), or the diff below would have nothing to show.
    const QJsonObject before = nowplaying::NowPlayingPayload::of(facts, std::nullopt);
    apply(*changed, facts);
    const QString artUrl = facts.metadata.value(QStringLiteral("mpris:artUrl")).toString();
    std::optional<nowplaying::NowPlayingPayload::Artwork> artwork;
    if (artUrl.startsWith(QLatin1String("data:"))) { // file:// addresses would read this machine's files
        artwork = nowplaying::NowPlayingPayload::readArtwork(artUrl);
    }
    const QJsonObject after = nowplaying::NowPlayingPayload::of(facts, artwork);
    const QJsonObject diff = nowplaying::NowPlayingPayload::changes(before, after);
    const QByteArray line =
        QJsonDocument(QJsonObject{{QStringLiteral("payload"), diff}, {QStringLiteral("diff"), true}})
            .toJson(QJsonDocument::Compact);
    auto parsed = services::NowPlayingProtocol::parse(line);
    if (const auto* read = std::get_if<services::NowPlayingProtocol::Line>(&parsed)) {
        services::NowPlayingState state;
        // The fixed time keeps a run dependent on its input alone.
        services::NowPlayingProtocol::merge(read->payload, state,
                                            kit::Date::fromSecondsSince1970(1'800'000'000.0));
    }
    return 0;
}
