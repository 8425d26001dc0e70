/*
 * Pins down how version text is parsed and ordered: number parts compare as numbers, a pre-release
 * sorts before its release, and malformed text gives no version.
 */
#include "VumoServices/updates/UpdateVersion.h"

#include <gtest/gtest.h>

#include <vector>

using vumo::services::UpdateVersion;

// Numeric pre-release parts also compare as numbers, so beta.2 precedes beta.10, and they rank
// below words, so 2.5.0-1 precedes 2.5.0-alpha.
TEST(UpdateVersion, OrdersReleasesNumericallyAndPreReleasesBeforeTheirRelease) {
    // lower, higher
    const std::vector<std::pair<const char*, const char*>> ascending{
        {"2.9.0", "2.10.0"},
        {"2.4", "2.4.1"},
        {"1.99.99", "2.0"},
        {"2.5.0-beta", "2.5.0"},
        {"2.5.0~rc1", "2.5.0"},
        {"2.5.0-beta.2", "2.5.0-beta.10"},
        {"2.5.0-alpha", "2.5.0-beta"},
        {"2.5.0-beta", "2.5.0-beta.1"},
        {"2.5.0-1", "2.5.0-alpha"},
        {"2.4.9", "2.5.0-alpha"},
    };
    for (const auto& [lowText, highText] : ascending) {
        const auto low = UpdateVersion::parse(QString::fromLatin1(lowText));
        const auto high = UpdateVersion::parse(QString::fromLatin1(highText));
        // The dereferences below need both parses to have succeeded.
        ASSERT_TRUE(low && high) << lowText << " " << highText;
        EXPECT_LT(*low, *high) << lowText << " < " << highText;
        EXPECT_GT(*high, *low) << highText << " > " << lowText;
        EXPECT_NE(*low, *high);
    }
}

TEST(UpdateVersion, TrailingZerosDoNotMakeANewerVersion) {
    EXPECT_EQ(*UpdateVersion::parse(QStringLiteral("2.4")), *UpdateVersion::parse(QStringLiteral("2.4.0.0")));
    // Spaces around the text are ignored; one inside it, as in "2.4 beta", is refused.
    EXPECT_EQ(*UpdateVersion::parse(QStringLiteral(" 3.0 ")), *UpdateVersion::parse(QStringLiteral("3")));
}

TEST(UpdateVersion, RefusesTextThatIsNoVersion) {
    // The last text's first part exceeds 64 bits and must be refused, not wrapped.
    for (const char* text : {"", "v2.4", "2..4", "2.4.", ".2", "2.4-", "2.4-beta..1", "two", "2.4 beta",
                             "99999999999999999999999.1"}) {
        EXPECT_FALSE(UpdateVersion::parse(QString::fromLatin1(text))) << '"' << text << '"';
    }
}
