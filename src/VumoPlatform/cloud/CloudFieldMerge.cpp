/*
 * Merges pushed fields into a record's stored ones, with the edit times kept beside the fields
 * under a prefixed key deciding which value stays.
 */
#include "VumoPlatform/cloud/CloudFieldMerge.h"

#include <optional>

namespace vumo::platform {

namespace {

std::optional<double> editTime(const QJsonObject& fields, const QString& timeKey) {
    const QJsonValue value = fields.value(timeKey);
    return value.isDouble() ? std::optional(value.toDouble()) : std::nullopt;
}

} // namespace

QString editTimeKey(const QString& field) {
    return QLatin1String(editTimePrefix) + field;
}

QJsonObject mergePushedFields(const QJsonObject& stored, const QJsonObject& pushed) {
    const QLatin1String prefix(editTimePrefix);
    QJsonObject merged = stored;
    for (auto it = pushed.begin(); it != pushed.end(); ++it) {
        // A field and its time move together.
        const QString timeKey = it.key().startsWith(prefix) ? it.key() : editTimeKey(it.key());
        // Both times come from the inputs, not from `merged`, so the order of the keys cannot
        // change the outcome.
        const auto mine = editTime(pushed, timeKey);
        const auto held = editTime(stored, timeKey);
        // Pushed 100 against stored 200 skips the field and its time key alike; equal times let
        // the push through.
        if (mine && held && *mine < *held) {
            continue;
        }
        merged.insert(it.key(), it.value());
    }
    return merged;
}

} // namespace vumo::platform
