/*
 * Checks the table of settings panes and what is built on it, the sidebar and the navigation.
 * lookOf() gives each pane its texts, symbol and tile colours; sidebar() groups the panes into
 * titled sections for a build, and filtered() narrows those sections by the search text.
 * SettingsNavigation holds the selected pane apart from the search, so narrowing the sidebar does
 * not move the selection by itself; here select() and selectNeighbour() do that.
 */
#include "VumoNotch/settings/SettingsPane.h"
#include "VumoNotch/settings/SettingsNavigation.h"
#include "VumoUI/symbols/SymbolCatalogue.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace vumo::app {
namespace {

using P = SettingsPane;

// Flattens the sidebar into one list in display order, with section titles in brackets so that
// they can't be taken for rows. The untitled first section appears as [].
std::vector<std::string> titles(const std::vector<SidebarSection>& sections) {
    std::vector<std::string> result;
    for (const SidebarSection& section : sections) {
        result.push_back('[' + section.title.toStdString() + ']');
        for (SettingsPane pane : section.rows) {
            result.emplace_back(lookOf(pane).title);
        }
    }
    return result;
}

TEST(SettingsPaneTest, EveryPaneHasItsNameTextsSymbolAndTile) {
    const struct {
        P pane;
        const char* raw;
        const char* title;
        const char* symbol;
        std::uint32_t top, bottom;
    } rows[] = {
        {P::general, "general", "General", "gearshape.fill", 0x8E8A84, 0x66625C},
        {P::buddy, "buddy", "Notch Buddy", "figure.wave", 0x6FA88C, 0x4C8168},
        {P::reminders, "reminders", "Reminders", "bell.fill", 0xE2A54B, 0xBE842B},
        {P::battery, "battery", "Battery", "bolt.fill", 0x53BE85, 0x2F9662},
        {P::connectivity, "connectivity", "Connectivity", "airpods.gen3", 0x54A2EC, 0x2F7CD2},
        {P::focus, "focus", "Focus", "moon.fill", 0x8672E8, 0x5F4BCE},
        {P::display, "display", "Display", "sun.max.fill", 0xF2BB47, 0xD69A26},
        {P::sound, "sound", "Sound", "speaker.wave.2.fill", 0xE86A80, 0xCC4762},
        {P::nowPlaying, "nowPlaying", "Now Playing", "play.fill", 0xF08052, 0xD65F32},
        {P::calendar, "calendar", "Calendar", "calendar", 0xE85D5D, 0xC93F3F},
        {P::fileTray, "fileTray", "File Tray", "tray.fill", 0x45B8A8, 0x28998A},
        {P::mirroredActivity, "mirroredActivity", "iPhone Activities", "iphone.gen3", 0xD3606E, 0xB03E4F},
        {P::idleLock, "idleLock", "Idle & Lock", "lock.fill", 0x7C8BB0, 0x5A6A92},
        {P::ruda, "ruda", "Widgets", "square.grid.2x2.fill", 0xA273E8, 0x7E50CC},
        {P::shortcuts, "shortcuts", "Shortcuts", "sparkles", 0xE8A83F, 0xC98A24},
        {P::quickApps, "quickApps", "Quick Apps", "square.grid.2x2.fill", 0x4FB8DC, 0x2E96BE},
        {P::clipboard, "clipboard", "Clipboard", "doc.on.clipboard.fill", 0x8FAE58, 0x6F8E3C},
        {P::about, "about", "About", "info.circle.fill", 0x8E8A84, 0x66625C},
    };
    // A pane added to the enumeration without a row here stops the test, instead of going
    // untested.
    ASSERT_EQ(std::size(rows), kit::caseCount<SettingsPane>());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.raw);
        const PaneLook& look = lookOf(row.pane);
        EXPECT_EQ(kit::rawValue(row.pane), row.raw);
        EXPECT_EQ(look.title, row.title);
        EXPECT_EQ(look.symbol, row.symbol);
        EXPECT_TRUE(ui::SymbolCatalogue::codepoint(look.symbol).has_value()) << "drawn as the fallback glyph";
        EXPECT_EQ(look.top, row.top);
        EXPECT_EQ(look.bottom, row.bottom);
        EXPECT_FALSE(look.blurb.empty());
    }
    // Blurbs are only checked for being present above; these two are compared word for word, and
    // cover the dash and the apostrophe.
    EXPECT_EQ(lookOf(P::reminders).blurb,
              "Water, movement, and a pomodoro clock \u2014 delivered by the buddy.");
    EXPECT_EQ(lookOf(P::nowPlaying).blurb, "Artwork, controls, and what's playing.");
}

TEST(SettingsPaneTest, TheFirstPaneIsTheOneNamedExactlyElseGeneral) {
    const struct {
        std::optional<std::string_view> value;
        P expected;
    } rows[] = {
        {std::nullopt, P::general}, {"calendar", P::calendar}, {"Calendar", P::general},
        {"calendar ", P::general},  {"", P::general},          {"mirroredActivity", P::mirroredActivity},
    };
    // Matching is by raw name, letter for letter: a capital C or a trailing space falls back to
    // General just as an unset or empty value does.
    for (const auto& row : rows) {
        EXPECT_EQ(settingspanes::initialPane(row.value), row.expected) << row.value.value_or("(unset)");
    }
}

TEST(SettingsPaneTest, TheSidebarListsThePanesInOrderAndThePhonesActivitiesOnlyWhereTheBuildMirrors) {
    const std::vector<std::string> withoutMirroring{
        "[]",           "General",   "Notch Buddy", "Reminders", "[Notifications]",   "Battery",
        "Connectivity", "Focus",     "Display",     "Sound",     "[Live Activities]", "Now Playing",
        "Calendar",     "File Tray", "Idle & Lock", "[Desk]",    "Widgets",           "Shortcuts",
        "Quick Apps",   "Clipboard", "[VumoNotch]", "About"};
    // The flag makes no difference to the sidebar; the iPhone row depends on the mirroring
    // capability given below.
    EXPECT_EQ(titles(settingspanes::sidebar(services::BuildProfile(false))), withoutMirroring);
    EXPECT_EQ(titles(settingspanes::sidebar(services::BuildProfile(true))), withoutMirroring);

    // The extra row comes between File Tray and Idle & Lock, not at the end.
    const services::BuildProfile mirroring(false, services::Capability::mirroredActivities);
    EXPECT_EQ(settingspanes::liveActivities(mirroring),
              (std::vector<P>{P::nowPlaying, P::calendar, P::fileTray, P::mirroredActivity, P::idleLock}));
}

TEST(SettingsPaneTest, TheSearchKeepsRowsWhoseTitleHoldsItAndDropsEmptySections) {
    const auto sections = settingspanes::sidebar(services::BuildProfile(false));
    // The text is trimmed and compared without regard to case, so blanks alone keep everything.
    // Only pane titles count: the o in Notifications does not save Battery, and a section left
    // with no rows goes together with its title.
    const struct {
        const char* search;
        std::vector<std::string> expected;
    } rows[] = {
        {"", titles(sections)},
        {"   ", titles(sections)},
        {"CAL", {"[Live Activities]", "Calendar"}},
        {"o",
         {"[]", "Notch Buddy", "[Notifications]", "Connectivity", "Focus", "Sound", "[Live Activities]",
          "Now Playing", "Idle & Lock", "[Desk]", "Shortcuts", "Clipboard", "[VumoNotch]", "About"}},
        {" sound ", {"[Notifications]", "Sound"}},
        {"zzz", {}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(titles(settingspanes::filtered(sections, QString::fromUtf8(row.search))), row.expected)
            << row.search;
    }
}

TEST(SettingsPaneTest, TheNavigationKeepsItsPaneWhileTheSearchNarrowsTheSidebar) {
    SettingsNavigation navigation(services::BuildProfile(false), P::battery);
    QSignalSpy changes(&navigation, &SettingsNavigation::selectionChanged);
    EXPECT_EQ(navigation.selection(), "battery");
    EXPECT_EQ(navigation.title(), "Battery");
    // Rows are panes without the section titles: the 18 panes less the iPhone one, which this
    // build does not list.
    EXPECT_EQ(navigation.sidebar()->rowCount(), 18 - 1);

    navigation.setSearch("cal");
    EXPECT_EQ(navigation.sidebar()->rowCount(), 1);
    EXPECT_EQ(navigation.selection(), "battery") << "the detail keeps the selected pane";

    // select() takes raw names, so the title Quick Apps matches none, while quickApps below does.
    navigation.select(QStringLiteral("Quick Apps"));
    navigation.select(QStringLiteral("battery"));
    EXPECT_EQ(changes.count(), 0) << "a name of no pane, or the pane shown, changes nothing";
    navigation.select(QStringLiteral("quickApps"));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(navigation.blurb(), "One-click launchers, right under the notch.");
}

TEST(SettingsPaneTest, TheArrowKeysStepThroughTheRowsTheSearchLeaves) {
    // Starts on a pane that has no row in this build, a state that a search hiding the selected
    // pane brings about as well.
    SettingsNavigation navigation(services::BuildProfile(false), P::mirroredActivity);
    const struct {
        const char* search;
        int step;
        P expected;
    } steps[] = {
        {"", 1, P::general},  // a pane without a row starts from the first row
        {"", -1, P::general}, // nothing above the first
        {"", 1, P::buddy},         {"", 1, P::reminders},  {"", 1, P::battery},
        {"o", 1, P::buddy}, // Battery's row is hidden: the first row left
        {"o", 1, P::connectivity}, {"o", 1, P::focus},     {"o", -1, P::connectivity},
        {"about", 1, P::about},    {"about", 1, P::about},
    };
    // One navigation carries its pane from row to row. The search is set first because the step is
    // taken among the rows it leaves: with o, Buddy is followed by Connectivity, as Reminders and
    // Battery are hidden. At the last row a further step stays put, as the second about shows.
    for (const auto& row : steps) {
        navigation.setSearch(QString::fromUtf8(row.search));
        navigation.selectNeighbour(row.step);
        EXPECT_EQ(navigation.pane(), row.expected) << row.search << " " << row.step;
    }
}

} // namespace
} // namespace vumo::app
