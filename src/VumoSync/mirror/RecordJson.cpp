/*
 * Converts rows to the JSON the server keeps and turns server records back into rows. Encoding
 * visits the variant, walks the columns of the struct it holds and lets overload resolution pick a
 * toJson for each member's type. Decoding runs the other way: the record type picks the struct,
 * and a matching fromJson checks and fills each member. The first malformed value decides the
 * failure, so a caller gets either a whole DecodedRecord or a reason, never a half-read row.
 */
#include "VumoSync/mirror/RecordJson.h"

#include "VumoKit/support/RawEnum.h"
#include "VumoPlatform/cloud/CloudFieldMerge.h"
#include "VumoSync/store/SqliteRows.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace vumo::sync {

namespace {

using sqlite::forEachColumn;
using sqlite::withFieldsOf;

QJsonValue toJson(const QString& value) {
    return value;
}
QJsonValue toJson(bool value) {
    return value;
}
// The cast names Qt's own 64-bit type: where std::int64_t is a different type, several QJsonValue
// constructors would fit equally well.
QJsonValue toJson(std::int64_t value) {
    return static_cast<qint64>(value);
}
QJsonValue toJson(double value) {
    return value;
}
QJsonValue toJson(kit::Date value) {
    return value.secondsSinceReferenceDate();
}
QJsonValue toJson(const kit::Uuid& value) {
    return QString::fromStdString(value.toString());
}
// The plain overloads must stay above this template: for a type such as bool or double, the inner
// call finds just those declared before it.
template <typename T>
QJsonValue toJson(const std::optional<T>& value) {
    return value ? toJson(*value) : QJsonValue(QJsonValue::Null);
}

// Each read answers whether the value has the attribute's type; the JSON came from the network.
bool fromJson(const QJsonValue& json, QString& value) {
    if (!json.isString()) {
        return false;
    }
    value = json.toString();
    return true;
}
bool fromJson(const QJsonValue& json, bool& value) {
    if (!json.isBool()) {
        return false;
    }
    value = json.toBool();
    return true;
}
bool fromJson(const QJsonValue& json, double& value) {
    if (!json.isDouble() || !std::isfinite(json.toDouble())) {
        return false;
    }
    value = json.toDouble();
    return true;
}
// Goes through the double overload, which refuses anything but a finite number, then refuses
// fractions: 3.0 is read as 3, 3.5 fails.
bool fromJson(const QJsonValue& json, std::int64_t& value) {
    double number = 0;
    // 2^63 itself is out of range; every double below it converts exactly.
    if (!fromJson(json, number) || std::trunc(number) != number ||
        std::fabs(number) >= 9223372036854775808.0) {
        return false;
    }
    // Reads the JSON again instead of using `number`, since a double holds every integer only up
    // to 2^53: 9007199254740993 would come back as 9007199254740992.
    value = json.toInteger(static_cast<qint64>(number));
    return true;
}
bool fromJson(const QJsonValue& json, kit::Date& value) {
    double seconds = 0;
    if (!fromJson(json, seconds)) {
        return false;
    }
    value = kit::Date::fromSecondsSinceReferenceDate(seconds);
    return true;
}
bool fromJson(const QJsonValue& json, kit::Uuid& value) {
    if (!json.isString()) {
        return false;
    }
    const auto parsed = kit::Uuid::fromString(json.toString().toStdString());
    if (parsed) {
        value = *parsed;
    }
    return parsed.has_value();
}
// Null is accepted here, while the plain overloads refuse it. Parsing into a local first leaves
// `value` as it was on failure.
template <typename T>
bool fromJson(const QJsonValue& json, std::optional<T>& value) {
    if (json.isNull()) {
        value.reset();
        return true;
    }
    T inner{};
    if (!fromJson(json, inner)) {
        return false;
    }
    value = std::move(inner);
    return true;
}

// A null `names` selects every column; an empty list selects none and gives an empty object. A
// name that no column has is passed over silently.
template <typename Names>
QJsonObject encode(const RecordFields& fields, const Names* names) {
    return std::visit(
        [&]<typename F>(const F& typed) {
            QJsonObject json;
            forEachColumn<F>([&](const auto& column) {
                if (!names || std::find(names->begin(), names->end(), column.name) != names->end()) {
                    json.insert(
                        QString::fromUtf8(column.name.data(), static_cast<qsizetype>(column.name.size())),
                        toJson(typed.*column.member));
                }
            });
            return json;
        },
        fields);
}

} // namespace

void insertEditTime(QJsonObject& json, std::string_view name, kit::Date editedAt) {
    json.insert(platform::editTimeKey(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))),
                editedAt.secondsSinceReferenceDate());
}

QJsonObject attributesJson(const RecordFields& fields) {
    // The type is spelled out because nullptr gives the compiler nothing to deduce `Names` from.
    return encode<std::vector<std::string>>(fields, nullptr);
}

QJsonObject attributesJson(const RecordFields& fields, const std::vector<std::string>& names) {
    return encode(fields, &names);
}

std::optional<RecordKind> kindOfType(const QString& recordType) {
    return kit::fromRawValue<RecordKind>(recordType.toStdString());
}

std::variant<DecodedRecord, DecodeFailure> decodeRecord(const platform::CloudServerRecord& record) {
    const auto kind = kindOfType(record.recordType);
    if (!kind) {
        return DecodeFailure(QStringLiteral("unknown record type"));
    }
    const auto name = kit::Uuid::fromString(record.recordName.toStdString());
    if (!name) {
        return DecodeFailure(QStringLiteral("the record name is not a UUID"));
    }
    DecodedRecord decoded{*name, {}, {}, std::nullopt, {}};
    // A record without a stamp is accepted and leaves it unset, but a null or fractional one fails
    // the whole record.
    if (const auto stamp = record.fields.value(QLatin1String(stampField)); !stamp.isUndefined()) {
        std::int64_t value = 0;
        if (!fromJson(stamp, value)) {
            return DecodeFailure(QStringLiteral("malformed field “stamp”"));
        }
        decoded.stamp = value;
    }
    // Declared outside the lambdas because they cannot return from decodeRecord; once it is set,
    // the remaining columns are skipped and the first reason is kept.
    std::optional<DecodeFailure> failure;
    withFieldsOf(*kind, [&]<typename F>(std::type_identity<F>) {
        F fields;
        forEachColumn<F>([&](const auto& column) {
            const QString key =
                QString::fromUtf8(column.name.data(), static_cast<qsizetype>(column.name.size()));
            // A missing key gives an undefined value, which is not the same as null: the missing
            // attribute keeps its default and stays out of `present`, while a null one is decoded
            // and, if its type allows null, listed there.
            const QJsonValue json = record.fields.value(key);
            if (failure || json.isUndefined()) {
                return;
            }
            if (!fromJson(json, fields.*column.member)) {
                failure = QStringLiteral("malformed field “%1”").arg(key);
                return;
            }
            decoded.present.emplace_back(column.name);
            // Looked up only after the attribute itself was decoded, so a time whose attribute is
            // missing is dropped.
            if (const QJsonValue time = record.fields.value(platform::editTimeKey(key)); time.isDouble()) {
                decoded.editTimes.emplace(column.name,
                                          kit::Date::fromSecondsSinceReferenceDate(time.toDouble()));
            }
        });
        decoded.fields = std::move(fields);
    });
    if (failure) {
        return *failure;
    }
    return decoded;
}

} // namespace vumo::sync
