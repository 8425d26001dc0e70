// The Calendar pane's rules: which calendars a stored set shows, how a switch rewrites it, the
// access card, the time of the last refresh, and which changes reach the calendar service.
#include "VumoKit/settings/SettingsStore.h"
#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"
#include "VumoNotch/settings/CalendarPaneModel.h"
#include "VumoNotch/settings/CalendarVisibility.h"
#include "VumoNotch/settings/PaneFacts.h"
#include "VumoNotch/settings/fake/RecordingSettingsContext.h"
#include "VumoPlatform/defaults/linux/JsonPreferencesDomain.h"
#include "support/BerlinTimeZone.h"

#include <QFile>
#include <QTemporaryDir>

#include <unicode/locid.h>

#include <gtest/gtest.h>

namespace vumo::app {
namespace {

namespace CV = CalendarVisibility;
using Set = CV::Set;
using services::CalendarAccess;
using Calls = std::vector<std::string>;

// An empty stored set means that all calendars are shown, so switching off the last one has to
// write the sentinel; removing the name alone would bring every calendar back. From the empty set,
// switching B off first spells out the listed ids and then drops B, leaving A and C. Ids no longer
// listed are kept, which is why "gone" remains and no sentinel is needed. A set that comes to name
// all the listed ids is not folded back into the empty one.
TEST(CalendarVisibility, ASwitchRewritesTheStoredSet) {
    const std::vector<std::string> listed{"A", "B", "C"};
    struct Case {
        const char* what;
        Set stored;
        std::string id;
        bool shown;
        Set expected;
    };
    const Case cases[] = {
        {"all shown, one off: the others by name", {}, "B", false, {"A", "C"}},
        {"all shown, one on: every listed by name", {}, "B", true, {"A", "B", "C"}},
        {"the last one off: none, never all", {"A"}, "A", false, {CV::noneSentinel}},
        {"none, one on: only that one", {CV::noneSentinel}, "B", true, {"B"}},
        {"none, one off: still none", {CV::noneSentinel}, "B", false, {CV::noneSentinel}},
        {"a vanished calendar stays named", {"gone", "A"}, "A", false, {"gone"}},
        {"every one on in turn stays a list", {"A", "B"}, "C", true, {"A", "B", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CV::setVisible(c.stored, listed, c.id, c.shown), c.expected);
    }
}

// An empty set shows even an id it has not seen before, while a set with names hides whatever it
// does not name. The sentinel is an entry that matches no calendar here, not even one whose id is
// the plain word "none".
TEST(CalendarVisibility, TheSentinelShowsNothingAndTheEmptySetEverything) {
    struct Case {
        Set stored;
        std::string id;
        bool visible;
    };
    const Case cases[] = {
        {{}, "added later", true},
        {{CV::noneSentinel}, "A", false},
        {{CV::noneSentinel}, "none", false},
        {{"A"}, "A", true},
        {{"A"}, "B", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CV::isVisible(c.stored, c.id), c.visible) << c.id;
    }
    // Five bytes: a leading NUL and the four letters. Building the sentinel from a plain C string
    // would stop at the NUL and leave an empty string, which the size check catches.
    EXPECT_EQ(CV::noneSentinel.size(), 5u);
    EXPECT_EQ(CV::noneSentinel[0], '\0');
}

// A NUL at the front is easily lost when text is converted or written out, so the value is
// followed through the file and back.
TEST(CalendarVisibility, TheSentinelSurvivesTheDefaultsFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vumo/defaults.json"));
    {
        // The writing store and its domain end with this block, so the value compared later comes
        // from a second domain opened on the same path.
        platform::JsonPreferencesDomain defaults(path);
        kit::SettingsStore store(defaults);
        store.setVisibleCalendars(CV::none());
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("\\u0000none"));
    platform::JsonPreferencesDomain reread(path);
    kit::SettingsStore store(reread);
    EXPECT_EQ(store.visibleCalendars(), CV::none());
    EXPECT_FALSE(CV::isVisible(store.visibleCalendars(), "none"));
}

// Granted access gives two empty texts, as there is no card to fill. Of the other states, the
// undecided one alone offers to continue; the rest point to the settings.
TEST(CalendarVisibility, TheAccessCardForEachState) {
    struct Case {
        CalendarAccess access;
        const char* message;
        const char* button;
    };
    const Case cases[] = {
        {CalendarAccess::granted, "", ""},
        {CalendarAccess::notDetermined, "VumoNotch needs access to your calendars to show events.",
         "Continue"},
        {CalendarAccess::writeOnly,
         "VumoNotch can only add events. Grant full access in Settings to see them.", "Open Settings"},
        {CalendarAccess::denied, "Calendar access is turned off for VumoNotch.", "Open Settings"},
        {CalendarAccess::restricted, "Calendar access is restricted on this computer.", "Open Settings"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CV::accessMessage(c.access), QString::fromUtf8(c.message));
        EXPECT_EQ(CV::accessButton(c.access), QString::fromUtf8(c.button));
    }
}

// ICU's medium time style shows the seconds, in the zone TZ names now.
TEST(CalendarVisibility, LastRefreshedIsTheLocalTimeWithSeconds) {
    // ICU's default locale belongs to the whole process, so it is put back at the end for the
    // tests that follow. British English fixes the 24-hour form the expected text relies on.
    const icu::Locale saved = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_GB"), status);
    test::BerlinTimeZone berlin;
    // 2026-07-01 12:34:56 UTC is 14:34:56 in Berlin's summer.
    const auto at = *kit::Date::fromIso8601("2026-07-01T12:34:56Z");
    // An EXPECT rather than an ASSERT, so a mismatch still reaches the line that restores the
    // locale.
    EXPECT_EQ(CV::lastRefreshed(at), QStringLiteral("Last refreshed 14:34:56"));
    icu::Locale::setDefault(saved, status);
}

// The members build on one another in the order declared: store over defaults, context over store,
// facts over context. The three calendars are in place before the model gets its facts, and calls
// recorded during that set-up are dropped, so tests can compare the whole list of calls.
class CalendarPaneModelTest : public testing::Test {
protected:
    CalendarPaneModelTest() {
        context.calendarList = {{"A", "Home", 1, 0, 0}, {"B", "Work", 0, 1, 0}, {"C", "Trips", 0, 0, 1}};
        model.setFacts(&facts);
        context.calls.clear();
    }
    // A missing "visible" key would also read as false, since an invalid variant converts to that;
    // the checks for true are the ones that prove the key is there.
    bool rowVisible(int index) const {
        return model.calendars().at(index).toMap().value(QStringLiteral("visible")).toBool();
    }

    kit::InMemoryPreferencesDomain defaults;
    kit::SettingsStore store{defaults};
    RecordingSettingsContext context{store};
    PaneFacts facts{context};
    CalendarPaneModel model;
};

// Walks the stored set through its forms: empty, then A and C, the sentinel, C alone, and empty
// again. The rows are read back without setting the facts anew, and the four changes must give
// exactly four calls.
TEST_F(CalendarPaneModelTest, SwitchesSelectAllAndClearStoreThenApplyTheFilter) {
    model.setVisible(QStringLiteral("B"), false);
    EXPECT_EQ(store.visibleCalendars(), (Set{"A", "C"}));
    EXPECT_FALSE(rowVisible(1));
    model.clear();
    EXPECT_EQ(store.visibleCalendars(), CV::none());
    EXPECT_FALSE(rowVisible(0) || rowVisible(1) || rowVisible(2));
    model.setVisible(QStringLiteral("C"), true);
    EXPECT_EQ(store.visibleCalendars(), (Set{"C"}));
    model.selectAll();
    EXPECT_EQ(store.visibleCalendars(), Set{});
    EXPECT_TRUE(rowVisible(0) && rowVisible(1) && rowVisible(2));
    EXPECT_EQ(context.calls, Calls(4, "apply calendar filter"));
}

// The five settings the events are loaded by reach the service once per change; the others do not.
TEST_F(CalendarPaneModelTest, OnlyTheLoadingSettingsApplyTheFilter) {
    store.setCalendarDaysBehind(7.6);
    store.setShowAllDayEvents(true);
    store.setShowPastEventsToday(true);
    store.setShowMultiDayEvents(true);
    store.setCalendarDaysAhead(3);
    // Adds nothing to the count: the five setters above account for all five calls, and a sixth
    // would mean that writes are reported rather than changes.
    store.setShowAllDayEvents(true); // the same value again
    EXPECT_EQ(context.calls, Calls(5, "apply calendar filter"));
    context.calls.clear();
    store.setCalendarLeadMinutes(30);
    store.setDismissAtEventEnd(false);
    store.setDetectMeetingLinks(false);
    EXPECT_EQ(context.calls, Calls{});
}

// Only the undecided state starts the calendar service; the other three open the settings page.
// Calls are cleared after the access changes, so the comparison sees what the press alone caused.
TEST_F(CalendarPaneModelTest, TheAccessButtonAsksOrOpensTheDesktopsPage) {
    const std::pair<CalendarAccess, const char*> cases[] = {
        {CalendarAccess::notDetermined, "start calendar"},
        {CalendarAccess::writeOnly, "open calendar settings"},
        {CalendarAccess::denied, "open calendar settings"},
        {CalendarAccess::restricted, "open calendar settings"},
    };
    for (const auto& [access, call] : cases) {
        context.changeCalendar(access, {});
        EXPECT_TRUE(model.showsAccessCard());
        context.calls.clear();
        model.pressAccessButton();
        EXPECT_EQ(context.calls, Calls{call});
    }
    // Access granted: the card goes and the rows come, without reopening.
    context.changeCalendar(CalendarAccess::granted, {{"A", "Home", 1, 0, 0}});
    EXPECT_FALSE(model.showsAccessCard());
    EXPECT_EQ(model.calendars().size(), 1);
    // Receiving calendars does not count as a refresh, so the text stays empty.
    EXPECT_TRUE(model.lastRefreshed().isEmpty());
    model.refreshNow();
    // Looks at the last call only, because the list still holds the one from the final press in
    // the loop.
    EXPECT_EQ(context.calls.back(), "refresh calendar");
}

} // namespace
} // namespace vumo::app
