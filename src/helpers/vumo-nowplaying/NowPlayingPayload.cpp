/*
 * Turns a player's facts into the JSON object that describes its current track, chooses which of
 * several players to follow, and loads cover art. Facts and optional art go through of() into a
 * full payload, and changes() reduces two such payloads to their difference. readArtwork()
 * produces art in the form of() takes, after imageType() has settled its type and fitted() has
 * limited its size. Nothing is remembered between calls, so the caller has to keep the previous
 * payload for comparison.
 */
#include "helpers/vumo-nowplaying/NowPlayingPayload.h"

#include "VumoServices/nowplaying/NowPlayingProtocol.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QJsonValue>
#include <QMetaType>
#include <QMimeDatabase>
#include <QStringList>
#include <QUrl>

#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vumo::nowplaying {
namespace {

constexpr auto busPrefix = "org.mpris.MediaPlayer2.";
constexpr auto noTrack = "/org/mpris/MediaPlayer2/TrackList/NoTrack";
// The reader on the other side drops lines beyond 32 MiB; Base64 grows images by a third.
constexpr qint64 artworkLimit = 16 * 1024 * 1024;

// Players send numbers in different integer widths or as doubles, and all of these are accepted.
// Text such as "12" is not converted, and NaN or infinity counts as no value.
std::optional<double> number(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::Double: {
        const double d = value.toDouble();
        return std::isfinite(d) ? std::optional(d) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// xesam lists several artists or genres; one text shows them all.
std::optional<QString> text(const QVariant& value) {
    if (value.metaType().id() == QMetaType::QString) {
        return value.toString();
    }
    // The list "A", "B" becomes "A, B"; an empty list counts as no value, not as empty text.
    if (value.metaType().id() == QMetaType::QStringList) {
        const QStringList list = value.toStringList();
        return list.isEmpty() ? std::nullopt : std::optional(list.join(QLatin1String(", ")));
    }
    return std::nullopt;
}

// A field that is missing or not text adds no key at all, which changes() later reports as null if
// the previous payload had it.
void putText(QJsonObject& payload, const char* key, const QVariantMap& metadata, const char* field) {
    if (const auto value = text(metadata.value(QLatin1String(field)))) {
        payload.insert(QLatin1String(key), *value);
    }
}

// A declared type wins over the content and is only trimmed and lowercased, so " Image/PNG" gives
// "image/png". The bytes are examined only when nothing was declared. A result outside "image/"
// makes readArtwork() reject the art.
std::optional<QString> imageType(const QByteArray& bytes, const QString& declared) {
    const QString type =
        declared.isEmpty() ? QMimeDatabase().mimeTypeForData(bytes).name() : declared.trimmed().toLower();
    return type.startsWith(QLatin1String("image/")) ? std::optional(type) : std::nullopt;
}

// Art larger than the notch ever draws goes on scaled down, upright, as JPEG (PNG when it has
// transparency): a cover of several megabytes would otherwise be carried, decoded and kept whole by the
// notch for as long as its track plays. Art that already fits, or that does not decode, goes on as it is.
NowPlayingPayload::Artwork fitted(NowPlayingPayload::Artwork artwork) {
    constexpr int side = services::NowPlayingProtocol::artworkLargestSide;
    QBuffer source(&artwork.bytes);
    QImageReader reader(&source);
    // Applies the orientation stored in the file to the pixels, since the newly written image does
    // not carry that note along.
    reader.setAutoTransform(true);
    // Asks for the dimensions without decoding the picture, so art that already fits costs little.
    const QSize size = reader.size();
    if (!size.isValid() || std::max(size.width(), size.height()) <= side) {
        return artwork;
    }
    // Keeps the proportions: with a limit of 600, a 3000 by 1500 cover would become 600 by 300.
    // The box is square, so the limit still holds if the orientation then swaps width and height.
    reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatio));
    reader.setQuality(100);
    const QImage image = reader.read();
    if (image.isNull()) {
        return artwork;
    }
    // Decided by the pixel format, not by the pixels: a fully opaque picture in a format with an
    // alpha channel still becomes PNG.
    const bool transparent = image.hasAlphaChannel();
    QByteArray bytes;
    QBuffer target(&bytes);
    QImageWriter writer(&target, transparent ? "png" : "jpeg");
    writer.setQuality(transparent ? -1 : 90);
    if (!writer.write(image)) {
        return artwork;
    }
    // The type is replaced together with the bytes, because the scaled picture may be in another
    // format than the original.
    return {bytes, transparent ? QStringLiteral("image/png") : QStringLiteral("image/jpeg")};
}

} // namespace

QJsonObject NowPlayingPayload::of(const PlayerFacts& player, const std::optional<Artwork>& artwork) {
    QJsonObject payload;
    const QVariantMap& metadata = player.metadata;
    putText(payload, "title", metadata, "xesam:title");
    putText(payload, "artist", metadata, "xesam:artist");
    putText(payload, "album", metadata, "xesam:album");
    putText(payload, "genre", metadata, "xesam:genre");
    putText(payload, "composer", metadata, "xesam:composer");
    // The length is in microseconds: 215000000 becomes 215 seconds. A negative length is left out.
    if (const auto length = number(metadata.value(QLatin1String("mpris:length"))); length && *length >= 0) {
        payload.insert(QLatin1String("duration"), *length / 1e6);
    }
    if (const auto track = number(metadata.value(QLatin1String("xesam:trackNumber")))) {
        payload.insert(QLatin1String("trackNumber"), std::trunc(*track));
    }
    const QString trackId = metadata.value(QLatin1String("mpris:trackid")).toString();
    // The NoTrack path is what MPRIS players report when no track is current, so it must not pass
    // as an identity.
    if (!trackId.isEmpty() && trackId != QLatin1String(noTrack)) {
        payload.insert(QLatin1String("contentItemIdentifier"), trackId);
    }
    payload.insert(QLatin1String("bundleIdentifier"), applicationIdentifier(player));
    payload.insert(QLatin1String("playing"), player.isPlaying());
    payload.insert(QLatin1String("playbackRate"), player.playbackRate());
    if (player.shuffle) {
        payload.insert(QLatin1String("shuffleMode"),
                       *player.shuffle ? QStringLiteral("items") : QStringLiteral("off"));
    }
    // A status that is empty or none of these three adds no repeatMode, which keeps "unknown"
    // apart from "off".
    if (player.loopStatus == QLatin1String("None")) {
        payload.insert(QLatin1String("repeatMode"), QStringLiteral("off"));
    } else if (player.loopStatus == QLatin1String("Track")) {
        payload.insert(QLatin1String("repeatMode"), QStringLiteral("one"));
    } else if (player.loopStatus == QLatin1String("Playlist")) {
        payload.insert(QLatin1String("repeatMode"), QStringLiteral("all"));
    }
    if (artwork) {
        payload.insert(QLatin1String("artworkData"), QString::fromLatin1(artwork->bytes.toBase64()));
        payload.insert(QLatin1String("artworkMimeType"), artwork->mimeType);
    }
    return payload;
}

// Lists what a receiver must set or clear to get from before to after. From title A and album B to
// title C alone, the result is title C and album null; equal payloads give an empty object.
QJsonObject NowPlayingPayload::changes(const QJsonObject& before, const QJsonObject& after) {
    QJsonObject diff;
    for (auto it = after.begin(); it != after.end(); ++it) {
        // A key missing from before reads as undefined, which differs from any stored value, so
        // new keys are included too.
        if (before.value(it.key()) != it.value()) {
            diff.insert(it.key(), it.value());
        }
    }
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (!after.contains(it.key())) {
            diff.insert(it.key(), QJsonValue::Null);
        }
    }
    return diff;
}

// Prefers the playing player that started last and falls back to the paused one that started last.
// With starts 3 and 7 playing and 9 paused, 7 is chosen. On equal numbers the earlier in the list
// stays. The result points to one of the caller's entries, or is null when nobody plays or is
// paused.
const PlayerFacts* NowPlayingPayload::followed(const std::vector<const PlayerFacts*>& players) {
    const PlayerFacts* playing = nullptr;
    const PlayerFacts* paused = nullptr;
    for (const PlayerFacts* player : players) {
        if (player->isPlaying() && (!playing || player->startedPlaying > playing->startedPlaying)) {
            playing = player;
        } else if (player->isPaused() && (!paused || player->startedPlaying > paused->startedPlaying)) {
            paused = player;
        }
    }
    return playing ? playing : paused;
}

// Without a desktop entry the rest of the bus name stands in:
// "org.mpris.MediaPlayer2.example.instance7" gives "example.instance7".
QString NowPlayingPayload::applicationIdentifier(const PlayerFacts& player) {
    if (!player.desktopEntry.isEmpty()) {
        return player.desktopEntry;
    }
    return player.busName.startsWith(QLatin1String(busPrefix)) ? player.busName.mid(qstrlen(busPrefix))
                                                               : player.busName;
}

std::optional<NowPlayingPayload::Artwork> NowPlayingPayload::readArtwork(const QString& url) {
    if (url.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
        const qsizetype comma = url.indexOf(QLatin1Char(','));
        if (comma < 0) {
            return std::nullopt;
        }
        // Skips the five characters of "data:", so "data:image/png;base64,..." yields "image/png"
        // and "base64". Splitting an empty header still gives one empty part, so first() below is
        // valid and the type is then taken from the content.
        QStringList header = url.mid(5, comma - 5).split(QLatin1Char(';'));
        const bool base64 =
            header.size() > 1 && header.last().compare(QLatin1String("base64"), Qt::CaseInsensitive) == 0;
        const QByteArray body = url.mid(comma + 1).toLatin1();
        QByteArray bytes;
        if (base64) {
            // Strict decoding: one wrong character rejects the art instead of yielding damaged
            // bytes.
            auto decoded = QByteArray::fromBase64Encoding(body, QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded) {
                return std::nullopt;
            }
            bytes = *decoded;
        } else {
            bytes = QByteArray::fromPercentEncoding(body);
        }
        const auto type = imageType(bytes, header.first());
        return type && !bytes.isEmpty() ? std::optional(fitted({bytes, *type})) : std::nullopt;
    }
    const QUrl parsed(url);
    // Art at a web address ends here; nothing is fetched over the network.
    if (!parsed.isLocalFile()) {
        return std::nullopt;
    }
    // Only a regular file: a pipe or a device named by a player must not stall the helper.
    QFile file;
    // O_NONBLOCK lets the open of a pipe without a writer return at once, so that the check below
    // can refuse it. fstat() then looks at the opened descriptor, which is the very file that will
    // be read.
    const int fd =
        ::open(QFile::encodeName(parsed.toLocalFile()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    // The order counts: file.open() comes last because file owns the descriptor once it succeeds.
    // After a failure it is closed by hand.
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > artworkLimit ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0) {
            ::close(fd);
        }
        return std::nullopt;
    }
    // Reads one byte beyond the limit, so a file that grew after the size check shows up as too
    // large and is refused below, not cut short.
    const QByteArray bytes = file.read(artworkLimit + 1);
    const auto type = imageType(bytes, {});
    return type && !bytes.isEmpty() && bytes.size() <= artworkLimit ? std::optional(fitted({bytes, *type}))
                                                                    : std::nullopt;
}

} // namespace vumo::nowplaying
