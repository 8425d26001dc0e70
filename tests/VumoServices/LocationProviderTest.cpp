#include "VumoServices/weather/LocationProvider.h"

#include "VumoKit/fake/ManualClock.h"
#include "VumoPlatform/location/fake/FakeLocationManager.h"
#include "VumoPlatform/location/fake/FakeReverseGeocoder.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace vumo::services {
namespace {

using kit::LocationAuthorization;
using platform::LocationFix;
using Placemark = platform::ReverseGeocoder::Placemark;
using Answer = std::optional<LocationFix>;

void flush() {
    QCoreApplication::sendPostedEvents();
}

platform::ServiceError lookupError() {
    return {QStringLiteral("VumoGeocodingError"), 503, QStringLiteral("Service unavailable."), {}};
}

struct Notifications {
    int location = 0;
    int authorization = 0;
    int placeName = 0;
    friend bool operator==(const Notifications&, const Notifications&) = default;
};

class LocationProviderTest : public ::testing::Test {
protected:
    LocationProviderTest() {
        manager.status = LocationAuthorization::authorizedAlways;
        make();
    }

    LocationProvider& make() {
        provider.reset();
        provider = std::make_unique<LocationProvider>(manager, geocoder, clock);
        notified = {};
        QObject::connect(provider.get(), &LocationProvider::locationChanged, [this] { ++notified.location; });
        QObject::connect(provider.get(), &LocationProvider::authorizationChanged,
                         [this] { ++notified.authorization; });
        QObject::connect(provider.get(), &LocationProvider::placeNameChanged,
                         [this] { ++notified.placeName; });
        return *provider;
    }

    // A fix measured `age` seconds ago.
    LocationFix fix(double latitude, double age = 0) const { return {latitude, 7.0, clock.now() - age}; }

    // Asks for the current fix and records every answer.
    void ask() {
        provider->current([this](Answer answer) { answers.push_back(answer); });
    }

    void deliver(const std::vector<LocationFix>& fixes) {
        manager.deliver(fixes);
        flush();
    }

    // Stores `known` with its name looked up as `name`.
    void know(const LocationFix& known, const QString& name) {
        ask();
        deliver({known});
        geocoder.answerOldest(std::vector{Placemark{name, {}}});
        answers.clear();
        notified = {};
    }

    kit::ManualClock clock;
    platform::FakeLocationManager manager;
    platform::FakeReverseGeocoder geocoder;
    std::unique_ptr<LocationProvider> provider;
    Notifications notified;
    std::vector<Answer> answers;
};

TEST_F(LocationProviderTest, BecomesTheDelegateReadsTheStatusAndRequestsNothing) {
    manager.status = LocationAuthorization::denied;
    make();
    EXPECT_EQ(manager.delegate(), provider.get());
    EXPECT_EQ(provider->authorization(), LocationAuthorization::denied);
    EXPECT_EQ(manager.authorizationRequests + manager.locationRequests, 0);
    provider.reset();
    EXPECT_EQ(manager.delegate(), nullptr);
}

TEST_F(LocationProviderTest, AnswersAStoredFixWithoutARequestWhileYoungerThan900Seconds) {
    // age of the stored fix, whether it is answered at once
    const std::pair<double, bool> rows[] = {{0, true}, {899, true}, {900, false}, {5000, false}, {-60, true}};
    for (const auto& [age, fresh] : rows) {
        SCOPED_TRACE(age);
        make();
        const LocationFix stored = fix(1, age);
        ask();
        deliver({stored});
        answers.clear();
        const int requests = manager.locationRequests;

        ask();
        if (fresh) {
            EXPECT_EQ(manager.locationRequests, requests);
            EXPECT_EQ(answers, std::vector<Answer>{stored});
        } else {
            EXPECT_EQ(manager.locationRequests, requests + 1);
            EXPECT_TRUE(answers.empty());
        }
    }
}

TEST_F(LocationProviderTest, AnswersNoFixAtOnceWithoutAlwaysAccessEvenWithAStoredFix) {
    const LocationFix stored = fix(1);
    ask();
    deliver({stored});
    for (const auto status : {LocationAuthorization::notDetermined, LocationAuthorization::restricted,
                              LocationAuthorization::denied, LocationAuthorization::authorizedWhenInUse}) {
        SCOPED_TRACE(std::string(kit::rawValue(status)));
        manager.changeAuthorization(status);
        flush();
        answers.clear();
        const int requests = manager.locationRequests;
        ask();
        EXPECT_EQ(answers, std::vector<Answer>{std::nullopt});
        EXPECT_EQ(manager.locationRequests, requests);
    }
}

TEST_F(LocationProviderTest, EveryWaitingCallerRequestsAndOneUpdateAnswersThemAllInOrder) {
    std::vector<std::string> order;
    provider->current([&](Answer) { order.push_back("first"); });
    provider->current([&](Answer) { order.push_back("second"); });
    EXPECT_EQ(manager.locationRequests, 2);

    const LocationFix first = fix(1);
    manager.deliver({first});
    EXPECT_TRUE(order.empty()) << "applied in a later main-thread task";
    EXPECT_EQ(provider->location(), std::nullopt);
    flush();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));

    // The second request's update finds nobody waiting but is still the newest fix.
    clock.advance(10);
    const LocationFix second = fix(2);
    deliver({second});
    EXPECT_EQ(order.size(), 2u);
    EXPECT_EQ(provider->location(), second);
    EXPECT_EQ(geocoder.asked, (std::vector{first, second}));
    EXPECT_EQ(notified.location, 2);
}

TEST_F(LocationProviderTest, AnUpdateOfSeveralFixesKeepsTheNewest) {
    ask();
    deliver({fix(1, 20), fix(2, 10), fix(3)});
    EXPECT_EQ(answers, std::vector<Answer>{fix(3)});
    EXPECT_EQ(provider->location(), fix(3));
    EXPECT_EQ(geocoder.asked, std::vector{fix(3)});
}

TEST_F(LocationProviderTest, AFailedRequestAnswersTheLastKnownFixOrNone) {
    ask();
    ask();
    manager.fail();
    flush();
    EXPECT_EQ(answers, (std::vector<Answer>{std::nullopt, std::nullopt}));

    const LocationFix old = fix(1);
    ask();
    deliver({old});
    clock.advance(3600);
    answers.clear();
    ask();
    manager.fail();
    flush();
    EXPECT_EQ(answers, std::vector<Answer>{old});
    EXPECT_EQ(provider->location(), old);
}

TEST_F(LocationProviderTest, NamesThePlaceByLocalityElseRegion) {
    using Result = platform::FakeReverseGeocoder::Result;
    struct Row {
        const char* name;
        Result result;
        std::optional<QString> placeName;
    };
    const Row rows[] = {
        {"locality",
         std::vector{Placemark{QStringLiteral("Lyon"), QStringLiteral("Rhône")},
                     Placemark{QStringLiteral("Paris"), {}}},
         QStringLiteral("Lyon")},
        {"region only", std::vector{Placemark{{}, QStringLiteral("Rhône")}}, QStringLiteral("Rhône")},
        {"neither", std::vector{Placemark{}}, std::nullopt},
        {"no placemark", std::vector<Placemark>{}, std::nullopt},
        {"failure", lookupError(), std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        make();
        know(fix(1), QStringLiteral("Known"));
        ask();
        clock.advance(1000);
        deliver({fix(2)});
        geocoder.answerOldest(row.result);
        EXPECT_EQ(provider->placeName(), row.placeName);
        EXPECT_EQ(notified.placeName, 1);
    }
}

TEST_F(LocationProviderTest, TheSameFixDeliveredTwiceIsLookedUpOnce) {
    know(fix(1), QStringLiteral("Lyon"));
    clock.advance(1000);
    ask();
    deliver({fix(1, 1000)});
    EXPECT_EQ(answers, std::vector<Answer>{fix(1, 1000)});
    EXPECT_EQ(geocoder.asked.size(), 1u);
    EXPECT_EQ(provider->placeName(), QStringLiteral("Lyon"));
    EXPECT_EQ(notified, Notifications{});
}

TEST_F(LocationProviderTest, ALateLookupNeverNamesANewerFix) {
    // which lookup answers first: the older fix's (0) or the newer's
    for (const bool olderFirst : {true, false}) {
        SCOPED_TRACE(olderFirst);
        make();
        ask();
        deliver({fix(1)});
        clock.advance(1000);
        ask();
        deliver({fix(2)});
        ASSERT_EQ(geocoder.pendingCount(), 2u);
        const std::vector older{Placemark{QStringLiteral("Lyon"), {}}};
        const std::vector newer{Placemark{QStringLiteral("Genève"), {}}};
        if (olderFirst) {
            geocoder.answer(0, older);
            EXPECT_EQ(provider->placeName(), std::nullopt);
            geocoder.answer(0, newer);
        } else {
            geocoder.answer(1, newer);
            geocoder.answer(0, older);
        }
        EXPECT_EQ(provider->placeName(), QStringLiteral("Genève"));
    }
}

TEST_F(LocationProviderTest, AuthorisationChangesApplyLaterAndNotifyOnlyWhenDifferent) {
    manager.changeAuthorization(LocationAuthorization::denied);
    EXPECT_EQ(provider->authorization(), LocationAuthorization::authorizedAlways);
    flush();
    EXPECT_EQ(provider->authorization(), LocationAuthorization::denied);
    manager.changeAuthorization(LocationAuthorization::denied);
    flush();
    EXPECT_EQ(notified.authorization, 1);
}

TEST_F(LocationProviderTest, RequestsAccessOnlyWhileUndetermined) {
    for (const auto& [status, name] : kit::EnumTable<LocationAuthorization>::cases) {
        SCOPED_TRACE(std::string(name));
        manager.status = status;
        manager.authorizationRequests = 0;
        make().requestAccess();
        EXPECT_EQ(manager.authorizationRequests, status == LocationAuthorization::notDetermined ? 1 : 0);
    }
}

TEST_F(LocationProviderTest, NothingArrivesAfterTheProviderIsGone) {
    ask();
    geocoder.asked.clear();
    manager.deliver({fix(1)});
    provider.reset();
    flush();
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(geocoder.asked.empty());
}

} // namespace
} // namespace vumo::services
