/*
 * Checks how shortcuts get a symbol from their name and how a first set of them is chosen from
 * those available. Both walk ordered keyword lists, so the order of the keywords decides the
 * outcome as much as the keywords do. Seeding sets each entry's symbol to what the symbol lookup
 * gives for its name.
 */
#include "VumoServices/shortcuts/ShortcutSeeder.h"

#include <gtest/gtest.h>

#include <set>

using vumo::services::ShortcutSeeder;

namespace {

// The order of the keywords counts, not their position in the name: "Play Focus Mix" gets the
// focus symbol although "Play" comes first. Letter case is ignored, and a name without a keyword,
// even an empty one, gets "sparkles".
TEST(ShortcutSeeder, SymbolComesFromTheFirstKeywordTheNameHolds) {
    const struct {
        const char* name;
        const char* symbol;
    } rows[] = {
        {"Start Timer", "timer"},
        // A keyword inside a word still counts.
        {"Clock In", "lock.fill"},
        // Specific keywords are reached before the ones they contain.
        {"Screen Recording", "record.circle"},
        {"Take Screenshot", "camera.viewfinder"},
        {"Low Power Mode", "battery.25"},
        {"Battery Low Power", "battery.100"},
        {"Charge Phone", "bolt.fill"},
        {"Send AirDrop", "airplayaudio"},
        {"Airplane", "airplane"},
        {"Air Purifier", "wind"},
        {"DARK MODE", "circle.lefthalf.filled"},
        {"Play Focus Mix", "moon.fill"},
        {"Weather Map", "cloud.sun.fill"},
        {"Open Map", "map.fill"},
        {"Clean Desk", "sparkles"},
        {"Backup", "sparkles"},
        {"", "sparkles"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ShortcutSeeder::symbol(QString::fromUtf8(row.name)), QString::fromUtf8(row.symbol))
            << row.name;
    }
}

// Names already present are left out, and at most four entries are made. In the third row the
// timer and focus names go first, Add Note and Backup fill the other two places, and Zip no longer
// fits. Existing names must match to the letter: "Zip " with a blank does not hold back "Zip".
TEST(ShortcutSeeder, SeedsWantedKeywordsFirstThenTheRestAlphabeticallyUpToTheLimit) {
    using Names = std::vector<std::string>;
    const struct {
        const char* what;
        QStringList available;
        QSet<QString> existing;
        Names names;
    } rows[] = {
        {"nothing available", {}, {}, {}},
        {"everything already there", {"Start Timer", "Zip"}, {"Start Timer", "Zip"}, {}},
        {"keywords first, then alphabetically, four at most",
         {"Add Note", "Backup", "Focus Work", "Start Timer", "Zip"},
         {},
         {"Start Timer", "Focus Work", "Add Note", "Backup"}},
        {"fewer than the limit, the rest ignoring case",
         {"zeta", "Alpha", "Set Timer"},
         {},
         {"Set Timer", "Alpha", "zeta"}},
        {"a name is placed once, at its earliest keyword",
         {"Play Music", "Play Focus Mix", "Mute"},
         {},
         {"Play Focus Mix", "Mute", "Play Music"}},
        {"keyword order, not available order",
         {"Lock Screen", "Play", "Timer"},
         {},
         {"Timer", "Lock Screen", "Play"}},
        {"existing is matched exactly",
         {"Start Timer", "Zip"},
         {"Start timer", "Zip "},
         {"Start Timer", "Zip"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const auto entries = ShortcutSeeder::seed(row.available, row.existing);
        Names names;
        std::set<vumo::kit::Uuid> ids;
        for (const auto& entry : entries) {
            names.push_back(entry.shortcutName);
            // Ties the stored symbol to the lookup, so the two cannot drift apart when keywords
            // change.
            EXPECT_EQ(entry.symbol,
                      ShortcutSeeder::symbol(QString::fromStdString(entry.shortcutName)).toStdString());
            EXPECT_FALSE(entry.customName);
            EXPECT_FALSE(entry.textInput);
            EXPECT_FALSE(entry.id.isNil());
            ids.insert(entry.id);
        }
        EXPECT_EQ(names, row.names);
        // A set drops duplicates, so equal sizes prove that every entry has an identity of its
        // own.
        EXPECT_EQ(ids.size(), entries.size());
    }
}

} // namespace
