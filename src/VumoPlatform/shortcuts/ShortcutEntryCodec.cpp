/*
 * Translates a shortcut entry to a JSON object and back. Optional fields that are absent are left
 * out when encoding, and decoding accepts them as missing or null. Decoding is all or nothing: one
 * bad field rejects the whole entry.
 */
#include "VumoPlatform/shortcuts/ShortcutEntryCodec.h"

#include <QJsonValue>
#include <QString>

namespace vumo::platform {

namespace {

// A missing key yields an undefined value, so it fails the string test just as null or a number
// does. An empty string passes.
std::optional<std::string> requiredText(const QJsonObject& object, QLatin1StringView key) {
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional(value.toString().toStdString()) : std::nullopt;
}

// The outer optional is empty for a value of the wrong type.
std::optional<std::optional<std::string>> optionalText(const QJsonObject& object, QLatin1StringView key) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) {
        // The outer optional is set and the inner one empty; returning nullopt here would instead
        // report a wrong type.
        return std::optional<std::string>();
    }
    if (!value.isString()) {
        return std::nullopt;
    }
    return std::optional(value.toString().toStdString());
}

} // namespace

JsonRecord ShortcutEntryCodec::encode(const kit::ShortcutEntry& entry) {
    JsonRecord object;
    object.insert(QStringLiteral("id"), QString::fromStdString(entry.id.toString()));
    object.insert(QStringLiteral("shortcutName"), QString::fromStdString(entry.shortcutName));
    if (entry.customName) {
        object.insert(QStringLiteral("customName"), QString::fromStdString(*entry.customName));
    }
    object.insert(QStringLiteral("symbol"), QString::fromStdString(entry.symbol));
    if (entry.textInput) {
        object.insert(QStringLiteral("textInput"), QString::fromStdString(*entry.textInput));
    }
    return object;
}

std::optional<kit::ShortcutEntry> ShortcutEntryCodec::decode(const QJsonObject& object) {
    const auto idText = requiredText(object, QLatin1StringView("id"));
    const auto id = idText ? kit::Uuid::fromString(*idText) : std::nullopt;
    auto name = requiredText(object, QLatin1StringView("shortcutName"));
    auto symbol = requiredText(object, QLatin1StringView("symbol"));
    auto customName = optionalText(object, QLatin1StringView("customName"));
    auto textInput = optionalText(object, QLatin1StringView("textInput"));
    // For customName and textInput this tests only the outer optional: an entry without a
    // customName passes, one with "customName": 5 is rejected.
    if (!id || !name || !symbol || !customName || !textInput) {
        return std::nullopt;
    }
    // One dereference strips the outer optional, so an absent customName or textInput is passed on
    // as an empty optional.
    return kit::ShortcutEntry{*id, std::move(*name), std::move(*customName), std::move(*symbol),
                              std::move(*textInput)};
}

} // namespace vumo::platform
