/*
 * Turns a to-do into a JSON record and back. Reading is all or nothing: the values are
 * type-checked first, and one bad value rejects the whole item, so no half-filled to-do comes out.
 * Both directions use the same keys and date scale, so a change to one needs the same change in
 * the other.
 */
#include "VumoPlatform/records/TodoItemCodec.h"

#include <QJsonValue>
#include <QString>

#include <cmath>

namespace vumo::platform {

namespace {

std::optional<kit::Date> dateValue(const QJsonValue& value) {
    if (!value.isDouble() || !std::isfinite(value.toDouble())) {
        return std::nullopt;
    }
    return kit::Date::fromSecondsSinceReferenceDate(value.toDouble());
}

} // namespace

JsonRecord todoItemToJson(const kit::TodoItem& item) {
    JsonRecord object{
        {QLatin1String("id"), QString::fromStdString(item.id.toString())},
        {QLatin1String("title"), QString::fromStdString(item.title)},
        {QLatin1String("isDone"), item.isDone},
        {QLatin1String("isFavorite"), item.isFavorite},
        {QLatin1String("createdAt"), item.createdAt.secondsSinceReferenceDate()},
    };
    if (item.completedAt) {
        object.insert(QLatin1String("completedAt"), item.completedAt->secondsSinceReferenceDate());
    }
    return object;
}

std::optional<kit::TodoItem> todoItemFromJson(const QJsonObject& object) {
    const QJsonValue id = object.value(QLatin1String("id"));
    const QJsonValue title = object.value(QLatin1String("title"));
    const QJsonValue isDone = object.value(QLatin1String("isDone"));
    const QJsonValue isFavorite = object.value(QLatin1String("isFavorite"));
    const auto createdAt = dateValue(object.value(QLatin1String("createdAt")));
    const auto uuid = id.isString() ? kit::Uuid::fromString(id.toString().toStdString()) : std::nullopt;
    // A missing key reads as an undefined value, which fails these type tests just as a wrong type
    // does.
    if (!uuid || !title.isString() || !isDone.isBool() || !isFavorite.isBool() || !createdAt) {
        return std::nullopt;
    }
    kit::TodoItem item{*uuid,           title.toString().toStdString(),
                       isDone.toBool(), isFavorite.toBool(),
                       *createdAt,      std::nullopt};
    const QJsonValue completedAt = object.value(QLatin1String("completedAt"));
    // Absent or null means not completed. Anything else must be a date: "completedAt": "today"
    // rejects the item instead of loading it as still open.
    if (!completedAt.isUndefined() && !completedAt.isNull()) {
        item.completedAt = dateValue(completedAt);
        if (!item.completedAt) {
            return std::nullopt;
        }
    }
    return item;
}

} // namespace vumo::platform
