/*
 * Turns each kind of record into the JSON attributes of a server record and back, and checks both
 * directions. One helper wraps the output of attributesJson as a server record, another supplies
 * sample records that two tests share; decodeRecord then answers with either a decoded row or a
 * failure text. The failure cases start from a valid record and spoil one part of it.
 */
#include "VumoSync/mirror/RecordJson.h"

#include "VumoKit/support/RawEnum.h"
#include "VumoSync/records/RecordAttributes.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace record_json_test {

using namespace vumo;
using namespace vumo::sync;
using platform::CloudServerRecord;

namespace {

// The fraction .25 is exact in binary, so the date can be compared for equality after passing
// through a JSON double.
const kit::Date someDate = kit::Date::fromSecondsSinceReferenceDate(812'345'678.25);

CloudServerRecord serverRecord(const RecordFields& fields, RecordName name = RecordName::random()) {
    return {QString::fromUtf8(kit::rawValue(kindOf(fields))),
            QString::fromStdString(name.toString()),
            attributesJson(fields),
            false,
            std::nullopt,
            0};
}

std::vector<RecordFields> everyKindFilledAndEmpty() {
    TodoFields todo{kit::Uuid::random(), "Call “Ann” 📞", true,  true, someDate,
                    someDate + 5,        -(1LL << 60),   "Desk"};
    TodoFields openTodo;
    openTodo.title = "open";
    NoteFields note{kit::Uuid::random(), "Scratch", someDate};
    NoteRevisionFields linked{kit::Uuid::random(), "line\nline", someDate, "Desk", RecordName::random()};
    NoteRevisionFields loose{kit::Uuid::random(), "", someDate, "Laptop", std::nullopt};
    TimerFields timer{kit::Uuid::random(), "Tea", 180.5, 3};
    ShortcutFields named{kit::Uuid::random(), "Lights", "Lamp", "bolt", "on", 2};
    ShortcutFields plain{kit::Uuid::random(), "Lights", std::nullopt, "sparkles", std::nullopt, 0};
    return {todo, openTodo, note, linked, loose, timer, named, plain};
}

TEST(RecordJson, EveryKindComesBackAsItWentOut) {
    for (const RecordFields& fields : everyKindFilledAndEmpty()) {
        SCOPED_TRACE(kit::rawValue(kindOf(fields)));
        const RecordName name = RecordName::random();
        auto record = serverRecord(fields, name);
        // The stamp is added by hand and comes back in a member of its own, apart from the decoded
        // fields.
        record.fields.insert(QLatin1String(stampField), qint64{1'700'000'000'123'456});
        const auto decoded = decodeRecord(record);
        ASSERT_TRUE(std::holds_alternative<DecodedRecord>(decoded))
            << std::get<DecodeFailure>(decoded).toStdString();
        const auto& row = std::get<DecodedRecord>(decoded);
        EXPECT_EQ(row.name, name);
        EXPECT_EQ(row.fields, fields);
        EXPECT_EQ(row.stamp, 1'700'000'000'123'456);
        const auto names = attributeNames(kindOf(fields));
        // Order counts in this comparison. Optional attributes without a value are listed too,
        // since they are written as null and not left out.
        EXPECT_EQ(row.present, std::vector<std::string>(names.begin(), names.end()));
    }
}

TEST(RecordJson, WritesTheDocumentedShapesAndOnlyTheNamedAttributes) {
    const auto fields = everyKindFilledAndEmpty();
    const auto todo = attributesJson(fields[0]);
    EXPECT_TRUE(todo["isDone"].isBool());
    EXPECT_EQ(todo["createdAt"].toDouble(), someDate.secondsSinceReferenceDate());
    EXPECT_EQ(todo["sortIndex"].toInteger(), -(1LL << 60));
    EXPECT_EQ(todo["uuid"].toString().toStdString(), std::get<TodoFields>(fields[0]).uuid.toString());
    EXPECT_TRUE(attributesJson(fields[1])["completedAt"].isNull());
    EXPECT_TRUE(attributesJson(fields[4])["note"].isNull());

    // QJsonObject returns its keys sorted, so the expected order is alphabetical and not that of
    // the request.
    const auto some = attributesJson(fields[0], {"title", "isDone"});
    EXPECT_EQ(some.keys(), (QStringList{"isDone", "title"}));
}

TEST(RecordJson, AMissingAttributeIsLeftOutAndAMalformedOneIsReported) {
    auto partial = serverRecord(TodoFields{});
    partial.fields = QJsonObject{{"title", "only this"}};
    const auto decoded = decodeRecord(partial);
    ASSERT_TRUE(std::holds_alternative<DecodedRecord>(decoded));
    EXPECT_EQ(std::get<DecodedRecord>(decoded).present, std::vector<std::string>{"title"});
    EXPECT_EQ(std::get<DecodedRecord>(decoded).stamp, std::nullopt);

    struct Malformed {
        const char* field;
        QJsonValue value;
    };
    // null is refused for title, though an unset completedAt is written as null. sortIndex must be
    // whole and in range: 1.5 has a fraction, and 1e19 exceeds the 64-bit maximum of about
    // 9.22e18. Types are not converted, so neither 1 nor "true" passes for isDone.
    const Malformed cases[] = {
        {"title", 5},           {"title", QJsonValue::Null}, {"isDone", 1},
        {"isDone", "true"},     {"sortIndex", 1.5},          {"sortIndex", "3"},
        {"sortIndex", 1e19},    {"createdAt", "2026-01-01"}, {"completedAt", true},
        {"uuid", "not-a-uuid"}, {"uuid", QJsonArray{}},      {"stamp", 0.5},
    };
    for (const auto& [field, value] : cases) {
        SCOPED_TRACE(field);
        auto record = serverRecord(TodoFields{});
        // Only this one key of a valid record changes, so the failure must come from it and the
        // message has to name it.
        record.fields.insert(QLatin1String(field), value);
        const auto result = decodeRecord(record);
        ASSERT_TRUE(std::holds_alternative<DecodeFailure>(result));
        EXPECT_TRUE(std::get<DecodeFailure>(result).contains(QLatin1String(field)));
    }

    auto unknownType = serverRecord(TodoFields{});
    unknownType.recordType = "SyncedAlarm";
    EXPECT_TRUE(std::holds_alternative<DecodeFailure>(decodeRecord(unknownType)));
    auto badName = serverRecord(TodoFields{});
    badName.recordName = "todo-1";
    EXPECT_TRUE(std::holds_alternative<DecodeFailure>(decodeRecord(badName)));
}

} // namespace

} // namespace record_json_test
