// The About pane's texts: the version line, the edition, "Last checked" in ICU's words, and which
// credit links open.
#include "VumoNotch/settings/AboutLines.h"

#include <gtest/gtest.h>

#include <unicode/locid.h>

namespace vumo::app {
namespace {

// A null QString counts as missing just as an empty optional does, and each of the two values gets
// its own dash.
TEST(AboutLines, TheVersionLineShowsADashForEachMissingValue) {
    const struct {
        std::optional<QString> shortVersion;
        std::optional<QString> build;
        // Plain bytes in UTF-8, hence fromUtf8 at the comparison: the dash is not ASCII.
        const char* expected;
    } cases[] = {
        {QStringLiteral("2.1"), QStringLiteral("57"), "Version 2.1 (57)"},
        {std::nullopt, std::nullopt, "Version — (—)"},
        {QStringLiteral("2.1"), QString(), "Version 2.1 (—)"},
        {QString(), QStringLiteral("57"), "Version — (57)"},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(about::versionLine(row.shortVersion, row.build), QString::fromUtf8(row.expected));
    }
}

TEST(AboutLines, TheEditionNamesTheWebsitesHostOnlyForTheDirectEdition) {
    const QUrl site(QStringLiteral("https://tolvane.app/"));
    // False means the direct edition, which shows the bare host without scheme or slash; the other
    // edition leaves the address out.
    EXPECT_EQ(about::editionLine(false, site), "Direct edition — from tolvane.app");
    EXPECT_EQ(about::editionLine(true, site), "Flatpak edition");
    EXPECT_EQ(about::websitePage(site, QStringLiteral("/support")).toString(), "https://tolvane.app/support");
    // An empty path leaves the address as it is.
    EXPECT_EQ(about::websitePage(site, {}).toString(), "https://tolvane.app/");
}

TEST(AboutLines, LastCheckedIsICUsNamedWidePhraseAndNothingBeforeTheFirstCheck) {
    // ICU's default locale belongs to the whole process, so it is saved here and restored at the
    // end; otherwise tests that run later would inherit US English.
    const icu::Locale before = icu::Locale::getDefault();
    // Must start as success, because ICU calls return at once when they are handed a failing
    // status.
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale::getUS(), status);
    const kit::Date now = kit::Date::fromSecondsSince1970(1'800'000'000);
    const struct {
        double secondsAgo;
        const char* expected;
    } cases[] = {
        {0, "Last checked now"},
        {5 * 60, "Last checked 5 minutes ago"},
        {3 * 3600 + 59, "Last checked 3 hours ago"},
        {86'400, "Last checked yesterday"},
        {2 * 86'400, "Last checked 2 days ago"},
        {7 * 86'400, "Last checked last week"},
    };
    // Partial units are dropped: 3 × 3600 + 59 seconds is still 3 hours. Named phrases replace the
    // count at one day and at seven.
    for (const auto& row : cases) {
        EXPECT_EQ(
            about::lastCheckedText(kit::Date::fromSecondsSince1970(1'800'000'000 - row.secondsAgo), now),
            row.expected);
    }
    EXPECT_EQ(about::lastCheckedText(std::nullopt, now), "");
    icu::Locale::setDefault(before, status);
}

TEST(AboutLines, OnlyAWebAddressGetsAViewLink) {
    const struct {
        const char* text;
        bool opens;
    } cases[] = {
        {"https://github.com/example/project", true},
        {"http://example.org", true},
        {"", false},
        {"not a link", false},
        {"https://", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"https://exa mple.org", false},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(about::creditLink(QString::fromUtf8(row.text)).has_value(), row.opens) << row.text;
    }
    // The built-in credits must pass the same filter, or one of them would go without its link.
    for (const about::Credit& credit : about::credits()) {
        EXPECT_TRUE(about::creditLink(credit.link).has_value()) << credit.name.toStdString();
    }
}

} // namespace
} // namespace vumo::app
