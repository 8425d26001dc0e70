/*
 * Round trips a line history through the string that encode makes for one text, and checks that
 * decode gives nothing back for a missing or damaged string or for another text. One fixed history
 * is both the input and the expected answer, and each failing row alters the string or the text.
 */
#include "VumoSync/text/NoteHistory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vumo::sync;

namespace {

const QString text = QStringLiteral("Shopping\nMilk and butter");

NoteHistory history() {
    NoteHistory h;
    h.seen = {{QStringLiteral("4c4c4544003610518035b4c04f4e4a32"), 815'000'000'123},
              {QStringLiteral("Laptop"), 7}};
    h.lines = {{{QStringLiteral("Laptop"), 3}, std::nullopt},
               {{QStringLiteral("4c4c4544003610518035b4c04f4e4a32"), 815'000'000'123},
                LineId{QStringLiteral("Laptop"), 5}}};
    return h;
}

} // namespace

TEST(NoteHistoryTest, ReadsBackWhatItWroteForTheSameTextOnly) {
    const QString written = history().encode(text);
    EXPECT_EQ(NoteHistory::decode(written, text), history());

    // replace changes nothing when its pattern is absent, and the unchanged string would decode,
    // so a different JSON layout makes this row fail instead of passing unnoticed.
    QString unknownDevice = written;
    unknownDevice.replace(QStringLiteral("\"devices\":[\"Laptop\""),
                          QStringLiteral("\"devices\":[\"Tablet\""));
    struct Row {
        std::string name;
        std::optional<QString> field;
        QString text;
    };
    const std::vector<Row> rows = {
        {"no field (a build without histories wrote the revision)", std::nullopt, text},
        {"the text changed since (such a build edited it)", written, text + QStringLiteral("\nEggs")},
        {"not JSON", QStringLiteral("{\"of\":"), text},
        {"a line typed on a computer it never saw", unknownDevice, text},
        {"a line number that is no whole number",
         QString(written).replace(QStringLiteral("[0,3]"), QStringLiteral("[0,3.5]")), text},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NoteHistory::decode(row.field, row.text), std::nullopt);
    }
}
