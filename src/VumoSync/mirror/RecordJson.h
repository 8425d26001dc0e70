#pragma once

#include "VumoPlatform/cloud/CloudRecordServer.h"
#include "VumoSync/records/RecordFields.h"

#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vumo::sync {

// A row's attributes as the cloud database keeps them: one JSON field per attribute, by name. Text is
// a string, a flag a Bool, numbers are numbers, dates are seconds since 2001-01-01 UTC, uuids and
// record names are their strings and an empty optional is null.
QJsonObject attributesJson(const RecordFields& fields);
// Only the attributes called `names`.
QJsonObject attributesJson(const RecordFields& fields, const std::vector<std::string>& names);

// The JSON field holding the insertion stamp of a row.
inline constexpr const char* stampField = "stamp";

// Adds when the attribute `name` was changed, beside it (editTimeKey of CloudFieldMerge).
void insertEditTime(QJsonObject& json, std::string_view name, kit::Date editedAt);

// A live record from the server, as a row.
struct DecodedRecord {
    RecordName name;
    // The attributes the server holds; the others keep their defaults.
    RecordFields fields;
    std::vector<std::string> present;
    std::optional<std::int64_t> stamp;
    // When the present attributes were changed, where the server knows it. A time that is not a
    // number counts as unknown.
    std::map<std::string, kit::Date, std::less<>> editTimes;
};

// Why a server record cannot become a row: its type is unknown, its name is not a record name, or a
// field holds a value of the wrong type. Never quotes a value.
using DecodeFailure = QString;

std::variant<DecodedRecord, DecodeFailure> decodeRecord(const platform::CloudServerRecord& record);
// The kind named by a server record's type, if any.
std::optional<RecordKind> kindOfType(const QString& recordType);

} // namespace vumo::sync
