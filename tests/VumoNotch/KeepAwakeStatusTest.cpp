/*
 * Checks the label and footnote that keepAwakeStatus gives for a switch state and an optional end.
 * The fixture puts the process into a 12-hour locale and Berlin time before the test body runs, so
 * an end written as 14:35 shows that the zone is followed and the locale's clock is not.
 */
#include "VumoNotch/settings/KeepAwakeStatus.h"
#include "support/BerlinTimeZone.h"

#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace vumo::app {
namespace {

// A locale whose clock has 12 hours, in Berlin.
class KeepAwakeStatusTest : public testing::Test {
protected:
    // The default locale is shared by the whole process, which is why TearDown sets it back to the
    // C locale.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // A member, so that it lasts for the whole test: the expected ends are Berlin wall-clock
    // times.
    test::BerlinTimeZone zone;
};

TEST_F(KeepAwakeStatusTest, TheLabelAndFootnoteFollowTheServiceAndTheEndIsLocalTwentyFourHourTime) {
    // Without a 12-hour locale the 24-hour rows would pass even if the footnote followed the
    // locale, so the test stops here.
    ASSERT_TRUE(QLocale().timeFormat(QLocale::ShortFormat).contains(QLatin1Char('A'), Qt::CaseInsensitive))
        << "the locale keeps a 12-hour clock";
    // 14:05 in Berlin in summer (UTC+2) is 12:05 UTC; a 30-minute keep-awake ends at 14:35.
    const double summerStart =
        QDateTime(QDate(2026, 7, 1), QTime(12, 5), QTimeZone::utc()).toSecsSinceEpoch();
    // The last row adds 11 hours and 59.9 seconds to 14:05, which gives 01:05:59.9 on the next
    // day. The expected 01:05 shows that seconds are cut off, as rounding would give 01:06.
    const struct {
        const char* name;
        bool on;
        std::optional<kit::Date> until;
        const char* label;
        const char* footnote;
    } rows[] = {
        {"off", false, std::nullopt, "Let your computer sleep",
         "Your display sleeps on its normal schedule."},
        {"off, a stale end is ignored", false, kit::Date::fromSecondsSince1970(summerStart),
         "Let your computer sleep", "Your display sleeps on its normal schedule."},
        {"until switched off", true, std::nullopt, "Your computer is staying awake",
         "The display won't sleep until you switch this off."},
        {"thirty minutes from 14:05", true, kit::Date::fromSecondsSince1970(summerStart + 1800),
         "Your computer is staying awake", "The display won't sleep until 14:35."},
        {"past midnight, seconds dropped", true,
         kit::Date::fromSecondsSince1970(summerStart + 11 * 3600 + 59.9), "Your computer is staying awake",
         "The display won't sleep until 01:05."},
    };
    for (const auto& row : rows) {
        const KeepAwakeStatus status = keepAwakeStatus(row.on, row.until);
        EXPECT_EQ(status.label, row.label) << row.name;
        EXPECT_EQ(status.footnote, row.footnote) << row.name;
    }
}

} // namespace
} // namespace vumo::app
