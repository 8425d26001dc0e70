/*
 * Handles one helper line in two steps: parse() checks that it is a JSON object with an object
 * payload, and merge() folds that payload into a state the caller keeps between lines. The small
 * merge functions work field by field and share one rule: an absent key returns early and leaves
 * the field alone, so a payload may carry just what changed. Album art travels as text and goes
 * through decodeBase64() on its way into the state.
 */
#include "VumoServices/nowplaying/NowPlayingProtocol.h"

#include "VumoKit/support/SaturatingCast.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringList>

#include <algorithm>

namespace vumo::services {
namespace {

// A key as a JSON string literal, with JSON's escapes.
QString quoted(const QString& key) {
    // A QJsonDocument holds an array or an object, not a bare string, so the key is wrapped in an
    // array and the two brackets are cut off again: the key title becomes ["title"] and then
    // "title".
    const QByteArray array = QJsonDocument(QJsonArray{key}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

void mergeText(const QJsonObject& payload, const char* key, std::optional<QString>& field) {
    const auto it = payload.constFind(QLatin1String(key));
    if (it == payload.constEnd()) {
        return;
    }
    field = it->isString() ? std::optional(it->toString()) : std::nullopt;
}

void mergeNumber(const QJsonObject& payload, const char* key, std::optional<double>& field) {
    const auto it = payload.constFind(QLatin1String(key));
    if (it == payload.constEnd()) {
        return;
    }
    field = it->isDouble() ? std::optional(it->toDouble()) : std::nullopt;
}

void mergeInteger(const QJsonObject& payload, const char* key, std::optional<std::int64_t>& field) {
    const auto it = payload.constFind(QLatin1String(key));
    if (it == payload.constEnd()) {
        return;
    }
    // JSON numbers arrive as doubles, and a plain cast of one outside the 64-bit range is
    // undefined behaviour, so the conversion saturates.
    field = it->isDouble() ? std::optional(kit::saturatingInt64(it->toDouble())) : std::nullopt;
}

void mergeFlag(const QJsonObject& payload, const char* key, bool& field) {
    const auto it = payload.constFind(QLatin1String(key));
    if (it != payload.constEnd()) {
        field = it->isBool() && it->toBool();
    }
}

template <typename E>
void mergeMode(const QJsonObject& payload, const char* key, std::optional<E>& field) {
    const auto it = payload.constFind(QLatin1String(key));
    if (it == payload.constEnd()) {
        return;
    }
    field = it->isString() ? kit::fromRawValue<E>(it->toString().toStdString()) : std::nullopt;
}

bool isBase64Character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

} // namespace

std::variant<NowPlayingProtocol::Line, QString> NowPlayingProtocol::parse(const QByteArray& line) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return QStringLiteral("ingest: JSON parse FAILED for %1 bytes").arg(line.size());
    }
    const QJsonObject object = document.object();
    const QJsonValue payload = object.value(QLatin1String("payload"));
    // An absent payload reads as undefined, so it takes the same path as a null, a string or an
    // array. The keys are listed to show what the line held.
    if (!payload.isObject()) {
        QStringList keys = object.keys();
        std::sort(keys.begin(), keys.end());
        for (QString& key : keys) {
            key = quoted(key);
        }
        return QStringLiteral("ingest: no payload key; keys=[%1]").arg(keys.join(QLatin1String(", ")));
    }
    const QJsonValue diff = object.value(QLatin1String("diff"));
    return Line{payload.toObject(), diff.isBool() && diff.toBool(),
                object.value(QLatin1String("player")).toString()};
}

void NowPlayingProtocol::merge(const QJsonObject& payload, NowPlayingState& state, kit::Date now) {
    mergeText(payload, "title", state.title);
    mergeText(payload, "artist", state.artist);
    mergeText(payload, "album", state.album);
    mergeText(payload, "genre", state.genre);
    mergeText(payload, "composer", state.composer);
    mergeText(payload, "bundleIdentifier", state.bundleIdentifier);
    mergeText(payload, "mediaType", state.mediaType);
    mergeText(payload, "contentItemIdentifier", state.contentItemIdentifier);
    mergeText(payload, "artworkMimeType", state.artworkMimeType);
    mergeNumber(payload, "duration", state.duration);
    mergeInteger(payload, "trackNumber", state.trackNumber);
    mergeInteger(payload, "queueIndex", state.queueIndex);
    mergeInteger(payload, "totalQueueCount", state.totalQueueCount);
    // The stamp moves with the key, even when a null clears the time. Without the key both stay as
    // they were, so position() goes on extrapolating from the earlier report.
    if (payload.contains(QLatin1String("elapsedTime"))) {
        mergeNumber(payload, "elapsedTime", state.elapsed);
        state.elapsedAsOf = now;
    }
    if (const auto it = payload.constFind(QLatin1String("playbackRate")); it != payload.constEnd()) {
        // This field is not optional, so null or a wrong type falls back to 0, which makes
        // position() return the reported time as it is.
        state.playbackRate = it->isDouble() ? it->toDouble() : 0.0;
    }
    mergeFlag(payload, "playing", state.isPlaying);
    mergeFlag(payload, "isMusicApp", state.isMusicApp);
    mergeMode(payload, "shuffleMode", state.shuffle);
    mergeMode(payload, "repeatMode", state.repeatMode);
    if (const auto it = payload.constFind(QLatin1String("artworkData")); it != payload.constEnd()) {
        // Null removes the art. A string replaces it, leaving none if it does not decode. Any
        // other type keeps the old art, unlike the fields above.
        if (it->isNull()) {
            state.artwork.reset();
        } else if (it->isString()) {
            state.artwork = decodeBase64(it->toString());
        }
    }
}

std::optional<QByteArray> NowPlayingProtocol::decodeBase64(const QString& text) {
    // Padded Base64 comes in groups of four characters. Empty text passes and gives empty bytes,
    // not none.
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    const QByteArray ascii = text.toLatin1();
    const qsizetype padding = ascii.endsWith("==") ? 2 : ascii.endsWith('=') ? 1 : 0;
    // fromBase64() skips invalid characters by default, so they must be refused here first. In
    // "QQ==" the padding is 2 and just the two letters are checked; in "Q=Q=" it is 1, and the
    // inner '=' is refused.
    for (qsizetype i = 0; i < ascii.size() - padding; ++i) {
        // toLatin1 turns characters it cannot hold into '?', which is outside the alphabet too.
        if (!isBase64Character(ascii[i])) {
            return std::nullopt;
        }
    }
    return QByteArray::fromBase64(ascii);
}

} // namespace vumo::services
