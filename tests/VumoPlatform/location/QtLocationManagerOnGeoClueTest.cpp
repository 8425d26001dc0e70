// The location manager on QtPositioning's GeoClue2 source, with GeoClue as python3-dbusmock on the
// stand-in system bus.
#include "RecordingLocationDelegate.h"
#include "VumoPlatform/location/linux/QtLocationManager.h"
#include "support/GeoClueStandIn.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace vumo::platform;
using vumo::kit::Date;
using vumo::kit::LocationAuthorization;
using vumo::test::DBusMock;
using vumo::test::RecordingLocationDelegate;
using vumo::test::waitUntil;

namespace {

// The manager's callback keeps a reference to `remembered`, so the vector has to outlive the
// manager. Each test declares it first, which destroys it last.
QtLocationManager::Options geoClueOptions(std::optional<LocationAuthorization> stored,
                                          std::vector<LocationAuthorization>& remembered) {
    return {.sourceName = "geoclue2",
            .parameters = {{"desktopId", "vumonotch"}},
            .storedAnswer = stored,
            .remember = [&remembered](LocationAuthorization answer) { remembered.push_back(answer); },
            .requestTimeoutMilliseconds = 10'000};
}

// One answer from the desktop, set against what an earlier run may have stored. `changes` stays
// empty when the answer equals the stored one, since nothing is then announced or stored again.
struct AnswerCase {
    const char* name;
    std::optional<LocationAuthorization> stored; // with one, creation renews it; without, the owner asks
    bool grants;
    LocationAuthorization expected;
    std::vector<LocationAuthorization> changes; // announced and remembered
};

const AnswerCase answerCases[] = {
    {"GrantedWhenAsked",
     std::nullopt,
     true,
     LocationAuthorization::authorizedAlways,
     {LocationAuthorization::authorizedAlways}},
    {"RefusedWhenAsked", std::nullopt, false, LocationAuthorization::denied, {LocationAuthorization::denied}},
    {"StoredRefusalNowGranted",
     LocationAuthorization::denied,
     true,
     LocationAuthorization::authorizedAlways,
     {LocationAuthorization::authorizedAlways}},
    {"StoredGrantNowRefused",
     LocationAuthorization::authorizedAlways,
     false,
     LocationAuthorization::denied,
     {LocationAuthorization::denied}},
    {"StoredGrantConfirmed",
     LocationAuthorization::authorizedAlways,
     true,
     LocationAuthorization::authorizedAlways,
     {}},
};

// GoogleTest finds this by argument-dependent lookup and shows the row's name in its messages
// instead of the struct's raw bytes.
void PrintTo(const AnswerCase& row, std::ostream* os) {
    *os << row.name;
}

class QtLocationManagerOnGeoClue : public ::testing::TestWithParam<AnswerCase> {};

} // namespace

TEST_P(QtLocationManagerOnGeoClue, OneRequestLearnsTheDesktopsAnswer) {
    const AnswerCase& row = GetParam();
    // Five seconds in the past, so the comparison of fixes below tells the time of measurement
    // from the time of arrival.
    const qint64 measuredAt = QDateTime::currentSecsSinceEpoch() - 5;
    const auto geoClue = vumo::test::startGeoClueStandIn(row.grants, measuredAt);
    ASSERT_TRUE(geoClue);
    std::vector<LocationAuthorization> remembered;
    QtLocationManager manager(geoClueOptions(row.stored, remembered));
    RecordingLocationDelegate delegate(manager);
    // With a stored answer the test asks for nothing: creating the manager must be enough to start
    // the one request.
    if (!row.stored) {
        manager.requestWhenInUseAuthorization();
    }

    // A grant is waited for by its fix, because in StoredGrantConfirmed the expected status is no
    // change from the stored one and would not show that GeoClue had answered. A refusal brings no
    // fix, so there the status is the sign.
    ASSERT_TRUE(waitUntil([&] {
        return row.grants ? !delegate.fixes.empty() : manager.authorizationStatus() == row.expected;
    }));
    EXPECT_EQ(manager.authorizationStatus(), row.expected);
    EXPECT_EQ(remembered, row.changes);
    EXPECT_EQ(delegate.announced, row.changes);
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(delegate.failures.empty()) << delegate.failures.front().toStdString();
    // Learning the answer and getting the fix must share one start of the client; a second Start
    // would mean the manager had asked twice.
    EXPECT_EQ(geoClue->methodCalls(vumo::test::geoClueClientPath, "Start").size(), 1);
    // Checks each fix that came, and passes over nothing when the row refuses.
    for (const auto& fix : delegate.fixes) {
        EXPECT_EQ(fix, (LocationFix{vumo::test::geoClueLatitude, vumo::test::geoClueLongitude,
                                    Date::fromSecondsSince1970(double(measuredAt))}));
    }
}

// The row's name becomes part of the test's name, so it has to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Answers, QtLocationManagerOnGeoClue, ::testing::ValuesIn(answerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QtLocationManagerOnGeoClueRequests, ARequestMadeAsTheLastOneEndsGetsItsOwnFix) {
    // The source stops its GeoClue client after each fix; a request made before that stop is
    // answered must still be served, not lost or crash on the client going away. Each request is
    // answered once.
    const auto geoClue = vumo::test::startGeoClueStandIn(true, QDateTime::currentSecsSinceEpoch());
    ASSERT_TRUE(geoClue);
    std::vector<LocationAuthorization> remembered;
    QtLocationManager manager(geoClueOptions(std::nullopt, remembered));
    RecordingLocationDelegate delegate(manager);
    // Asks again from inside the delivery of a fix, which is the moment the test is about. The
    // first and second fixes each bring another request and the third brings none, so one outside
    // request leads to three fixes.
    delegate.afterFix = [&] {
        if (delegate.fixes.size() < 3) {
            manager.requestLocation();
        }
    };
    // No authorization is asked for beforehand. Three requests at the 10'000 timeout of
    // geoClueOptions come to 30'000, which the wait's 40'000 covers, and a failure ends the wait
    // early.
    manager.requestLocation();

    // Each request is a handful of calls to the stand-in, which a busy machine slows down.
    ASSERT_TRUE(waitUntil([&] { return delegate.fixes.size() == 3 || !delegate.failures.empty(); }, 40'000));
    EXPECT_EQ(delegate.fixes.size(), 3u);
    EXPECT_TRUE(delegate.failures.empty()) << delegate.failures.front().toStdString();
}

TEST(QtLocationManagerWithoutGeoClue, ItIsRestrictedFromTheStartAndNothingIsRemembered) {
    std::vector<LocationAuthorization> remembered;
    QtLocationManager manager(geoClueOptions(std::nullopt, remembered));
    RecordingLocationDelegate delegate(manager);

    ASSERT_TRUE(
        waitUntil([&] { return manager.authorizationStatus() == LocationAuthorization::restricted; }));
    // The delegate is attached after the manager is created and must still hear of the
    // restriction, exactly once.
    EXPECT_EQ(delegate.announced, std::vector{LocationAuthorization::restricted});
    // A request made while restricted has to end in a reported failure, not in silence, and must
    // leave the status as it was.
    manager.requestLocation();
    ASSERT_TRUE(waitUntil([&] { return !delegate.failures.empty(); }));
    EXPECT_EQ(manager.authorizationStatus(), LocationAuthorization::restricted);
    // Being restricted is a state of the system and no answer from the user, so it must not reach
    // the stored answer.
    EXPECT_TRUE(remembered.empty());
}

// A service that disappears after granting access makes the manager restricted, not denied.
TEST(QtLocationManagerWithoutGeoClue, GeoClueLeavingTheBusIsNoRefusal) {
    auto geoClue = vumo::test::startGeoClueStandIn(true, QDateTime::currentSecsSinceEpoch());
    ASSERT_TRUE(geoClue);
    std::vector<LocationAuthorization> remembered;
    QtLocationManager manager(geoClueOptions(std::nullopt, remembered));
    RecordingLocationDelegate delegate(manager);
    // The first fix settles the grant while GeoClue is still there, so the later change of status
    // can only come from its leaving.
    manager.requestLocation();
    ASSERT_TRUE(waitUntil([&] { return !delegate.fixes.empty(); }));
    ASSERT_EQ(manager.authorizationStatus(), LocationAuthorization::authorizedAlways);

    geoClue.reset();
    manager.requestLocation();
    ASSERT_TRUE(waitUntil([&] { return !delegate.failures.empty(); }));
    EXPECT_EQ(manager.authorizationStatus(), LocationAuthorization::restricted);
    // Only the grant was remembered. Had the loss been stored as a refusal, the next start would
    // begin from a wrong answer.
    EXPECT_EQ(remembered, std::vector{LocationAuthorization::authorizedAlways});
}
