/*
 * Converts a tray item to and from a JSON object and builds its display text. Reading is all or
 * nothing: `fromJson` checks the required members through small typed readers, fills an item, then
 * reads the optional members, and one value of the wrong kind rejects the whole record. Writing
 * leaves unset optional members out, which reading takes as unset, so both directions must agree
 * on names and types.
 */
#include "VumoServices/tray/TrayItem.h"

#include "VumoServices/tray/FileSizeText.h"

#include <QJsonValue>
#include <QMimeDatabase>

#include <cmath>
#include <limits>

namespace vumo::services {

namespace {

// A JSON number that is a whole number a 64-bit integer holds.
std::optional<std::int64_t> integerValue(const QJsonValue& value) {
    if (!value.isDouble()) {
        return std::nullopt;
    }
    // `toInteger` returns this default for a number with a fraction or out of range, so 3.0 reads
    // as 3 and 3.5 as none. The price is that the lowest 64-bit value itself cannot be read.
    constexpr std::int64_t none = std::numeric_limits<std::int64_t>::min();
    const std::int64_t number = value.toInteger(none);
    return number != none ? std::optional(number) : std::nullopt;
}

std::optional<kit::Uuid> uuidValue(const QJsonValue& value) {
    return value.isString() ? kit::Uuid::fromString(value.toString().toStdString()) : std::nullopt;
}

// Reads an optional member: absent or null is fine, anything else must read as T.
template <typename T, typename Read>
bool readOptional(const QJsonObject& object, QLatin1String name, std::optional<T>& into, Read read) {
    const QJsonValue value = object.value(name);
    if (value.isUndefined() || value.isNull()) {
        into.reset();
        return true;
    }
    // A failed read and an absent member both leave `into` empty; the returned flag is what tells
    // them apart.
    into = read(value);
    return into.has_value();
}

std::optional<QString> stringValue(const QJsonValue& value) {
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

std::optional<bool> boolValue(const QJsonValue& value) {
    return value.isBool() ? std::optional(value.toBool()) : std::nullopt;
}

std::optional<QByteArray> base64Value(const QJsonValue& value) {
    if (!value.isString()) {
        return std::nullopt;
    }
    // By default Qt skips invalid characters and decodes what is left. Aborting makes a damaged
    // value fail instead of yielding different bytes.
    auto decoded =
        QByteArray::fromBase64Encoding(value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? std::optional(std::move(*decoded)) : std::nullopt;
}

QString uuidText(const kit::Uuid& id) {
    return QString::fromStdString(id.toString());
}

} // namespace

QString TrayItem::utType() const {
    // The lookup also accepts aliases, so the result can be the canonical name rather than the
    // stored text. A name the database does not know gives the generic type.
    const QMimeType type = QMimeDatabase().mimeTypeForName(utTypeIdentifier);
    return type.isValid() ? type.name() : QString::fromLatin1(genericType);
}

QString TrayItem::formattedSize() const {
    return fileSizeText(byteSize);
}

QString TrayItem::subtitle() const {
    if (!isDirectory) {
        return formattedSize();
    }
    QString text = childCount == 1 ? QStringLiteral("1 item") : QStringLiteral("%1 items").arg(childCount);
    // A folder with no counted bytes shows the item count alone. Three children with 1,500,000
    // bytes and a partial size give "3 items · at least 1.5 MB", since a partial sum is a lower
    // bound.
    if (byteSize > 0) {
        text += QStringLiteral(" \u00B7 ") +
                (sizeIsPartial.value_or(false) ? QStringLiteral("at least ") : QString()) + formattedSize();
    }
    return text;
}

platform::JsonRecord TrayItem::toJson() const {
    platform::JsonRecord object{
        {QLatin1String("id"), uuidText(id)},
        {QLatin1String("displayName"), displayName},
        {QLatin1String("storedPath"), storedPath},
    };
    if (originalPath) {
        object.insert(QLatin1String("originalPath"), *originalPath);
    }
    if (bookmark) {
        object.insert(QLatin1String("bookmark"), QString::fromLatin1(bookmark->toBase64()));
    }
    object.insert(QLatin1String("utTypeIdentifier"), utTypeIdentifier);
    object.insert(QLatin1String("byteSize"), static_cast<qint64>(byteSize));
    // The date is stored as plain seconds, and `fromJson` rebuilds it from the same reference
    // date; changing one side alone would shift stored dates.
    object.insert(QLatin1String("addedAt"), addedAt.secondsSinceReferenceDate());
    if (thumbnailPath) {
        object.insert(QLatin1String("thumbnailPath"), *thumbnailPath);
    }
    if (stackID) {
        object.insert(QLatin1String("stackID"), uuidText(*stackID));
    }
    object.insert(QLatin1String("isDirectory"), isDirectory);
    object.insert(QLatin1String("childCount"), static_cast<qint64>(childCount));
    if (fromOtherDevice) {
        object.insert(QLatin1String("fromOtherDevice"), *fromOtherDevice);
    }
    if (sizeIsPartial) {
        object.insert(QLatin1String("sizeIsPartial"), *sizeIsPartial);
    }
    return object;
}

std::optional<TrayItem> TrayItem::fromJson(const QJsonObject& object) {
    // A missing member comes back as an undefined value, which the typed readers reject just like
    // a wrong type, so the required members need no separate presence check.
    const auto member = [&](const char* name) { return object.value(QLatin1String(name)); };
    const auto id = uuidValue(member("id"));
    const auto displayName = stringValue(member("displayName"));
    const auto storedPath = stringValue(member("storedPath"));
    const auto type = stringValue(member("utTypeIdentifier"));
    const auto byteSize = integerValue(member("byteSize"));
    const QJsonValue addedAt = member("addedAt");
    const auto isDirectory = boolValue(member("isDirectory"));
    const auto childCount = integerValue(member("childCount"));
    // This check must come before the values are dereferenced below. Being a number is not enough
    // for the date, because an infinite or NaN value would pass `isDouble`.
    if (!id || !displayName || !storedPath || !type || !byteSize || !addedAt.isDouble() ||
        !std::isfinite(addedAt.toDouble()) || !isDirectory || !childCount) {
        return std::nullopt;
    }
    TrayItem item;
    item.id = *id;
    item.displayName = *displayName;
    item.storedPath = *storedPath;
    item.utTypeIdentifier = *type;
    item.byteSize = *byteSize;
    item.addedAt = kit::Date::fromSecondsSinceReferenceDate(addedAt.toDouble());
    item.isDirectory = *isDirectory;
    item.childCount = *childCount;
    // The chain stops at the first member that fails, leaving the later ones unread; that does no
    // harm because the half-filled item is then discarded.
    const bool optionalsRead =
        readOptional(object, QLatin1String("originalPath"), item.originalPath, stringValue) &&
        readOptional(object, QLatin1String("bookmark"), item.bookmark, base64Value) &&
        readOptional(object, QLatin1String("thumbnailPath"), item.thumbnailPath, stringValue) &&
        readOptional(object, QLatin1String("stackID"), item.stackID, uuidValue) &&
        readOptional(object, QLatin1String("fromOtherDevice"), item.fromOtherDevice, boolValue) &&
        readOptional(object, QLatin1String("sizeIsPartial"), item.sizeIsPartial, boolValue);
    if (!optionalsRead) {
        return std::nullopt;
    }
    return item;
}

} // namespace vumo::services
