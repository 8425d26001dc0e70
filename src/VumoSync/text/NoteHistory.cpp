/*
 * Writes a note's line history as compact JSON and reads it back only if it fits the text at hand.
 * encode stores a fingerprint of the text with the history, and decode checks that first, then the
 * serials, device indexes and line count. One bad part rejects the whole history, so a caller gets
 * either a complete one or none.
 */
#include "VumoSync/text/NoteHistory.h"

#include "VumoSync/text/LineMatch.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace vumo::sync {

namespace {

// Enough to tell a text from the one the history was written for; not a secret.
QString fingerprint(const QString& text) {
    // Twelve bytes make exactly 16 Base64 characters, without padding.
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).left(12).toBase64());
}

// Whole numbers from 0 to 2^53, which JSON keeps exactly.
std::optional<std::int64_t> serialOf(const QJsonValue& value) {
    const double number = value.toDouble(-1);
    // The range is checked before the cast, because converting a double that doesn't fit the
    // integer type is undefined.
    if (!value.isDouble() || number < 0 || number > 9007199254740992.0 || std::trunc(number) != number) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(number);
}

} // namespace

bool NoteHistory::knows(const LineId& id) const {
    const auto found = seen.find(id.device);
    return found != seen.end() && found->second >= id.serial;
}

// {"of": fingerprint, "seen": {device: n}, "devices": [device…], "lines": [[d, n] or [d, n, d, n]…]},
// where d indexes "devices": the ids stay short however long the computers' ids are.
QString NoteHistory::encode(const QString& text) const {
    QJsonObject seenJson;
    for (const auto& [device, serial] : seen) {
        seenJson.insert(device, static_cast<qint64>(serial));
    }
    QJsonArray devices;
    std::map<QString, int> indexes;
    const auto indexOf = [&](const QString& device) {
        // The size is read before the insertion, so new devices get 0, 1, 2 in order of first use,
        // the same positions they take in `devices`. Lines from A, B, A give the indexes 0, 1, 0.
        const auto [found, added] = indexes.emplace(device, static_cast<int>(indexes.size()));
        if (added) {
            devices.push_back(device);
        }
        return found->second;
    };
    QJsonArray linesJson;
    for (const LineOrigin& line : lines) {
        QJsonArray entry{indexOf(line.id.device), static_cast<qint64>(line.id.serial)};
        if (line.editOf) {
            entry.push_back(indexOf(line.editOf->device));
            entry.push_back(static_cast<qint64>(line.editOf->serial));
        }
        linesJson.push_back(entry);
    }
    const QJsonObject json{{QLatin1String("of"), fingerprint(text)},
                           {QLatin1String("seen"), seenJson},
                           {QLatin1String("devices"), devices},
                           {QLatin1String("lines"), linesJson}};
    return QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
}

std::optional<NoteHistory> NoteHistory::decode(const std::optional<QString>& field, const QString& text) {
    if (!field) {
        return std::nullopt;
    }
    // Malformed JSON ends up as an empty object, whose missing "of" can't equal a fingerprint, so
    // it is turned away by the next check.
    const QJsonObject json = QJsonDocument::fromJson(field->toUtf8()).object();
    if (json.value(QLatin1String("of")).toString() != fingerprint(text)) {
        return std::nullopt;
    }
    NoteHistory history;
    const QJsonObject seenJson = json.value(QLatin1String("seen")).toObject();
    for (auto entry = seenJson.begin(); entry != seenJson.end(); ++entry) {
        const auto serial = serialOf(entry.value());
        if (!serial) {
            return std::nullopt;
        }
        history.seen.emplace(entry.key(), *serial);
    }
    const QJsonArray devices = json.value(QLatin1String("devices")).toArray();
    // Reading past the end of an array yields an undefined value, which serialOf rejects; the
    // index is checked against `devices` before it is used.
    const auto idAt = [&](const QJsonArray& entry, qsizetype at) -> std::optional<LineId> {
        const auto index = serialOf(entry.at(at));
        const auto serial = serialOf(entry.at(at + 1));
        if (!index || !serial || *index >= devices.size() || !devices.at(*index).isString()) {
            return std::nullopt;
        }
        return LineId{devices.at(*index).toString(), *serial};
    };
    const QJsonArray linesJson = json.value(QLatin1String("lines")).toArray();
    // Entries belong to lines by position, so the counts must agree: "a\n" has two lines and needs
    // two entries, an empty text needs none.
    if (linesJson.size() != text::noteLines(text).size()) {
        return std::nullopt;
    }
    for (const auto& value : linesJson) {
        const QJsonArray entry = value.toArray();
        const auto id = entry.size() == 2 || entry.size() == 4 ? idAt(entry, 0) : std::nullopt;
        const auto editOf = entry.size() == 4 ? idAt(entry, 2) : std::nullopt;
        // A line's own id must be covered by `seen`, while editOf only has to be readable. encode
        // doesn't check this, so `seen` must be raised for new lines before encoding, or the
        // history won't decode.
        if (!id || (entry.size() == 4 && !editOf) || !history.knows(*id)) {
            return std::nullopt;
        }
        history.lines.push_back({*id, editOf});
    }
    return history;
}

} // namespace vumo::sync
