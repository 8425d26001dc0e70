/*
 * Fixes the JSON form of a to-do item in both directions. One sample item is written and compared
 * byte for byte, sent through text and back, and used as the good object in which single keys are
 * then damaged. Hand-written JSON covers forms that the sample does not produce. Reading yields an
 * optional item, empty when a required key is missing or a key has the wrong type.
 */
#include "VumoPlatform/records/TodoItemCodec.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace vumo;

namespace {

// Text that does not parse gives an empty object here, not an error, since fromJson then returns a
// null document.
QJsonObject parse(const char* json) {
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Both times end in fractions, .25 and .5, that a double holds exactly, so the written text can be
// compared literally.
kit::TodoItem sample() {
    return {*kit::Uuid::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"),
            "Buy milk ü",
            true,
            false,
            kit::Date::fromSecondsSinceReferenceDate(789'000'000.25),
            kit::Date::fromSecondsSinceReferenceDate(789'086'400.5)};
}

TEST(TodoItemCodecTest, WritesTheFileEncoding) {
    kit::TodoItem item = sample();
    // Members in the record's own order.
    EXPECT_EQ(platform::todoItemToJson(item).toJson(),
              QByteArray(R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","title":"Buy milk ü","isDone":true,)"
                         R"("isFavorite":false,"createdAt":789000000.25,"completedAt":789086400.5})"));

    // With no completion time the key is left out altogether, not written as null.
    item.completedAt.reset();
    EXPECT_FALSE(platform::todoItemToJson(item).toObject().contains(QLatin1String("completedAt")));
}

TEST(TodoItemCodecTest, RoundTripsWithAndWithoutACompletionTime) {
    kit::TodoItem done = sample();
    kit::TodoItem open = sample();
    open.isDone = false;
    open.isFavorite = true;
    open.completedAt.reset();
    for (const kit::TodoItem& item : {done, open}) {
        // Going through text, and not just the object, also covers how the numbers and the
        // non-ASCII title are written and parsed.
        const QByteArray text = platform::todoItemToJson(item).toJson();
        EXPECT_EQ(platform::todoItemFromJson(QJsonDocument::fromJson(text).object()), item)
            << text.constData();
    }
}

TEST(TodoItemCodecTest, ReadsWhatOtherWritersMayLeave) {
    struct Case {
        const char* json;
        std::optional<double> completedAt;
    };
    // A lower-case id comes back in upper case, completedAt may be absent or null, and an unknown
    // key is passed over. isDone may be true without a completion time.
    const Case cases[] = {
        {R"({"id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","title":"","isDone":false,"isFavorite":false,"createdAt":0})",
         std::nullopt},
        {R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","title":"t","isDone":true,"isFavorite":false,"createdAt":-3,"completedAt":null})",
         std::nullopt},
        {R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","title":"t","isDone":true,"isFavorite":false,"createdAt":1,"completedAt":7,"extra":[1]})",
         7.0},
    };
    for (const Case& c : cases) {
        const auto item = platform::todoItemFromJson(parse(c.json));
        ASSERT_TRUE(item) << c.json;
        EXPECT_EQ(item->id.toString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
        EXPECT_EQ(item->completedAt.has_value(), c.completedAt.has_value()) << c.json;
        if (c.completedAt) {
            EXPECT_EQ(item->completedAt->secondsSinceReferenceDate(), *c.completedAt);
        }
    }
}

TEST(TodoItemCodecTest, RefusesMissingOrMistypedKeys) {
    const QJsonObject good = platform::todoItemToJson(sample()).toObject();
    // Each case below changes one key of this object, so accepting it first shows that the changed
    // key causes the refusal.
    ASSERT_TRUE(platform::todoItemFromJson(good));
    struct Case {
        const char* key;
        QJsonValue value; // undefined removes the key
    };
    // The optional key is still typed: completedAt may be missing or null, but a string or a
    // boolean in its place refuses the whole item.
    const Case cases[] = {
        {"id", QJsonValue::Undefined},
        {"id", QStringLiteral("not-a-uuid")},
        {"id", 12},
        {"title", QJsonValue::Undefined},
        {"title", QJsonValue::Null},
        {"isDone", QJsonValue::Undefined},
        {"isDone", 1},
        {"isFavorite", QJsonValue::Undefined},
        {"isFavorite", QStringLiteral("true")},
        {"createdAt", QJsonValue::Undefined},
        {"createdAt", QJsonValue::Null},
        {"createdAt", QStringLiteral("2024-01-01T00:00:00Z")},
        {"completedAt", QStringLiteral("yesterday")},
        {"completedAt", false},
    };
    for (const Case& c : cases) {
        QJsonObject damaged = good;
        if (c.value.isUndefined()) {
            damaged.remove(QLatin1String(c.key));
        } else {
            damaged.insert(QLatin1String(c.key), c.value);
        }
        EXPECT_FALSE(platform::todoItemFromJson(damaged))
            << c.key << " " << QJsonDocument(damaged).toJson(QJsonDocument::Compact).constData();
    }
}

} // namespace
