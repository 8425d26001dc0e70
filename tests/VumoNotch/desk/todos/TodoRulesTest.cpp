#include "VumoNotch/desk/todos/TodoRules.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

namespace vumo::app {
namespace {

using sync::TodoSnapshot;

TodoSnapshot todo(const char* title, bool done, bool favorite, double createdAt) {
    return {kit::Uuid::random(), QString::fromUtf8(title), done, favorite,
            kit::Date::fromSecondsSince1970(createdAt)};
}

QStringList titles(const std::vector<TodoSnapshot>& todos) {
    QStringList found;
    for (const TodoSnapshot& todo : todos) {
        found << todo.title;
    }
    return found;
}

TEST(TodoRules, ListsOpenBeforeDoneThenFavouritesThenNewestKeepingTies) {
    struct Case {
        const char* name;
        std::vector<TodoSnapshot> given;
        QStringList listed;
    };
    // In the first case B leads as the open favourite although D and A are newer, and D (11)
    // precedes A (10) by time. C is a favourite and as new as D, yet being done puts it last.
    const std::vector<Case> cases{
        {"each key in turn",
         {todo("A", false, false, 10), todo("B", false, true, 9), todo("C", true, true, 11),
          todo("D", false, false, 11)},
         {"B", "D", "A", "C"}},
        {"ties keep the order given",
         {todo("one", false, false, 5), todo("two", false, false, 5), todo("three", false, false, 5)},
         {"one", "two", "three"}},
        {"ties among done favourites too",
         {todo("x", true, true, 5), todo("y", true, true, 5), todo("new", true, true, 6)},
         {"new", "x", "y"}},
        {"a done favourite after an open plain one",
         {todo("fav done", true, true, 20), todo("plain open", false, false, 1)},
         {"plain open", "fav done"}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(titles(TodoRules::ordered(c.given)), c.listed) << c.name;
    }
}

TEST(TodoRules, CountsWhatIsLeftAndSaysSo) {
    const std::vector<TodoSnapshot> mixed{todo("a", true, false, 1), todo("b", false, false, 2),
                                          todo("c", true, true, 3)};
    // Just "b" is open; "c" is a favourite, but being done is what takes it out of the count.
    EXPECT_EQ(TodoRules::remaining(mixed), 1);
    EXPECT_EQ(TodoRules::remaining({}), 0);

    struct Case {
        int remaining;
        QString text;
    };
    // Zero gives an empty text rather than "0 left", so nothing is shown once everything is done.
    for (const Case& c :
         std::vector<Case>{{0, ""}, {1, "1 left"}, {2, "2 left"}, {3, "3 left"}, {120, "120 left"}}) {
        EXPECT_EQ(TodoRules::counterText(c.remaining), c.text) << c.remaining;
    }
}

TEST(TodoRules, AnEditRenamesOnlyToANewNonBlankLine) {
    struct Case {
        const char* name;
        QString draft;
        QString titleAtBegin;
        std::optional<QString> renamed;
    };
    // Each break turns into one space, CRLF counting as a single break, and blanks at the ends are
    // dropped, while inner spaces stay as they are. The comparison with titleAtBegin uses that
    // cleaned text, so "  Buy milk \n" equals "Buy milk" and yields nullopt.
    const std::vector<Case> cases{
        {"changed", "Buy oat milk", "Buy milk", QString("Buy oat milk")},
        {"line feed", "Buy\nmilk", "x", QString("Buy milk")},
        {"carriage return", "Buy\rmilk", "x", QString("Buy milk")},
        {"CRLF is one break", "Buy\r\nmilk", "x", QString("Buy milk")},
        {"breaks around words", "\nBuy milk\r\n", "x", QString("Buy milk")},
        {"two breaks, two spaces", "Buy\n\nmilk", "x", QString("Buy  milk")},
        {"trimmed", "  \tBuy milk  ", "x", QString("Buy milk")},
        {"unchanged once trimmed", "  Buy milk \n", "Buy milk", std::nullopt},
        {"empty", "", "Buy milk", std::nullopt},
        {"only spaces and breaks", "  \n \r\n ", "Buy milk", std::nullopt},
        // Another device renamed it to "Buy bread" meanwhile: the edit left alone renames nothing.
        {"left as it began", "Buy milk", "Buy milk", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TodoRules::renameTo(c.draft, c.titleAtBegin), c.renamed) << c.name;
    }
}

} // namespace
} // namespace vumo::app
