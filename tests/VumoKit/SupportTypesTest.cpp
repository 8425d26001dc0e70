/*
 * Checks small value and notification types: identifiers, dates, observable values, signals,
 * enumeration tables and addresses. The parsing tests pair accepted texts with near misses that
 * must be refused. The notification tests hold the returned subscription in a local variable,
 * because ending it is what stops the calls.
 */
#include "VumoKit/support/Date.h"
#include "VumoKit/support/RawEnum.h"
#include "VumoKit/support/Signal.h"
#include "VumoKit/support/Url.h"
#include "VumoKit/support/Uuid.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

using namespace vumo::kit;

TEST(Uuid, RandomValuesAreVersion4UpperCaseAndRoundTrip) {
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const Uuid u = Uuid::random();
        const std::string text = u.toString();
        ASSERT_EQ(text.size(), 36u);
        // Eight digits, a hyphen, four digits and a hyphen put the version digit at index 14.
        EXPECT_EQ(text[14], '4');
        EXPECT_NE(text.find_first_of("89AB", 19), std::string::npos);
        EXPECT_EQ(text.find_first_of("abcdef"), std::string::npos);
        EXPECT_EQ(Uuid::fromString(text), u);
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 100u);
}

TEST(Uuid, ParsingAcceptsEitherCaseAndRejectsMalformedText) {
    EXPECT_EQ(Uuid::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f")->toString(),
              "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    // In turn: empty, no hyphens, one digit short, a letter that is no hex digit, and an
    // underscore where the last hyphen belongs.
    for (const char* bad : {"", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5",
                            "G621E1F8-C36C-495A-93FC-0C247A3E6E5F", "E621E1F8-C36C-495A-93FC_0C247A3E6E5F"}) {
        EXPECT_FALSE(Uuid::fromString(bad).has_value()) << bad;
    }
    EXPECT_TRUE(Uuid().isNil());
}

TEST(Date, Iso8601RoundTripsAndAcceptsOffsets) {
    const auto d = Date::fromIso8601("2001-01-01T00:00:00Z");
    ASSERT_TRUE(d);
    EXPECT_DOUBLE_EQ(d->secondsSinceReferenceDate(), 0.0);
    EXPECT_EQ(Date::fromSecondsSince1970(1'800'000'000.25).toIso8601(), "2027-01-15T08:00:00.250Z");
    // 09:00 at one hour ahead of UTC is 08:00 UTC, the moment of the line above without its
    // quarter second.
    EXPECT_EQ(Date::fromIso8601("2027-01-15T09:00:00+01:00"), Date::fromSecondsSince1970(1'800'000'000));
    EXPECT_EQ(Date::fromIso8601("1969-12-31T23:59:59Z")->secondsSince1970(), -1.0);
    for (const char* bad : {"", "2027-01-15", "2027-13-01T00:00:00Z", "2027-01-15T00:00:00",
                            "2027-01-15T00:00:00Zjunk", "2027-01-15T00:00:00.Z"}) {
        EXPECT_FALSE(Date::fromIso8601(bad)) << bad;
    }
}

TEST(Date, TimesOutsideFourDigitYearsWriteAsTheEpoch) {
    EXPECT_EQ(Date::fromSecondsSince1970(253402300799.0).toIso8601(), "9999-12-31T23:59:59Z");
    // The first two lie one second past year 9999 and one second before year 0; the others exceed
    // what an integer count of seconds can hold.
    for (double seconds :
         {253402300800.0, -62167219201.0, 1e300, -1e300, std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(Date::fromSecondsSince1970(seconds).toIso8601(), "1970-01-01T00:00:00Z") << seconds;
    }
}

TEST(Published, NotifiesOnlyOnChangeAndStopsWhenSubscriptionEnds) {
    Published<int> value(1);
    std::vector<int> seen;
    auto sub = value.observe([&](const int& v) { seen.push_back(v); });
    EXPECT_FALSE(value.set(1));
    EXPECT_TRUE(value.set(2));
    sub.reset();
    value.set(3);
    EXPECT_EQ(seen, std::vector<int>{2});
    EXPECT_EQ(value.get(), 3);
}

TEST(Signal, SlotDisconnectedDuringEmissionIsNotCalled) {
    Signal<int> signal;
    // Declared before the first slot, which captures it by reference, and filled in after it, so
    // the first slot runs ahead of the second and can end it in the middle of an emission.
    Subscription second;
    int firstCalls = 0, secondCalls = 0;
    auto first = signal.connect([&](int) {
        ++firstCalls;
        second.reset();
    });
    second = signal.connect([&](int) { ++secondCalls; });
    signal.send(1);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(signal.slotCount(), 1u);
}

namespace {
enum class Fruit { apple, pearTree };
}
// Gives the test's own enumeration its raw texts; the order of the pairs is the order allCases
// returns.
template <>
struct vumo::kit::EnumTable<Fruit> {
    static constexpr std::array cases{std::pair{Fruit::apple, std::string_view{"apple"}},
                                      std::pair{Fruit::pearTree, std::string_view{"pearTree"}}};
};

TEST(RawEnum, RawValuesAreExactAndCaseSensitive) {
    EXPECT_EQ(rawValue(Fruit::pearTree), "pearTree");
    EXPECT_EQ(fromRawValue<Fruit>("apple"), Fruit::apple);
    EXPECT_FALSE(fromRawValue<Fruit>("Apple"));
    EXPECT_FALSE(fromRawValue<Fruit>("peartree"));
    EXPECT_EQ(allCases<Fruit>(), (std::vector<Fruit>{Fruit::apple, Fruit::pearTree}));
}

TEST(Url, ParsesAbsoluteAddressesOnly) {
    EXPECT_EQ(Url::parse("https://example.org/a?b").scheme(), "https");
    EXPECT_EQ(Url::parse("x-apple.systempreferences:com.apple"),
              Url::parse("x-apple.systempreferences:com.apple"));
    // Refused for having no scheme, a scheme that starts with a digit, nothing after the colon, or
    // a control character such as tab or DEL.
    for (const char* bad :
         {"", "no scheme", "/tmp/file", "1http://x", "http:", "http://a\tb", "http://a\x7f"}) {
        EXPECT_FALSE(Url::parse(bad).isValid()) << bad;
    }
    EXPECT_EQ(Url::parse("file:///tmp/My File.txt").address(), "file:///tmp/My File.txt");
}
