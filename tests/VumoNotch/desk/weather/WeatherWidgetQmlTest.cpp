/*
 * Renders the weather widget offscreen and checks what a user would see, through text recognition,
 * item rectangles and single pixels. Most tests first drive the fake location manager and weather
 * service, let the provider and the presenter take the result, and only then call load(), which
 * builds the scene from the presenter's state. The spinner test instead binds the scene to a
 * property map. item() searches below root, so a scene has to be shown before any item is looked
 * up.
 */
#include "VumoNotch/NotchSurfaceFixture.h"
#include "VumoNotch/ui/RudaWidgetQml.h"

#include "VumoKit/fake/FixedReduceMotion.h"
#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/RudaViews.h"
#include "VumoNotch/desk/weather/WeatherWidgetPresenter.h"
#include "VumoPlatform/location/fake/FakeLocationManager.h"
#include "VumoPlatform/location/fake/FakeReverseGeocoder.h"
#include "VumoPlatform/runtime/fake/ManualSerialQueue.h"
#include "VumoPlatform/weather/fake/FakeWeatherService.h"
#include "VumoServices/weather/WeatherProvider.h"
#include "VumoUI/tokens/Vumo.h"
#include "support/OcrText.h"
#include "support/QmlScene.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QQmlContext>
#include <QQmlPropertyMap>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace vumo::app {
namespace {

namespace tokens = ui::Vumo;
using platform::WeatherService;
using test::findItem;

// The second name is the context property the scene binds to, so it has to match the name handed
// to show().
const QByteArray weatherScene = rudaWidgetScene("WeatherWidget", "weatherPresenter");

const QUrl licence(QStringLiteral("https://open-meteo.com/en/licence"));

// The letters and digits read in the item's rectangle, in lower case: tesseract's reading of a degree
// sign or a middle dot varies.
std::string read(const QImage& shot, QQuickItem* item) {
    std::string kept;
    // Two pixels of margin on each side keep the outer edges of the glyphs in the picture that is
    // read.
    const QRect area = test::sceneRect(item).adjusted(-2, -2, 2, 2);
    for (const QChar c : test::foldedText(test::ocrText(shot, area))) {
        if (c.isLetterOrNumber()) {
            kept += c.toLatin1();
        }
    }
    return kept;
}

// The widget on black over a weather provider whose service and location the test answers, in the
// slot the Desk gives it alone. The system locale of the test run is a metric one.
struct WeatherWidgetQml : public RudaWidgetQml {
    WeatherWidgetQml() = default;

    QQuickItem* load() {
        // Each call puts a new root in place of the former one, so item pointers taken before it
        // must not be used after it.
        root = show(scene, "weatherPresenter", &presenter, weatherScene, QSize(190, 110));
        return root;
    }
    QQuickItem* item(const char* name) const { return findItem(root, QString::fromLatin1(name)); }

    void fetchLyon(const platform::ServiceResult<WeatherService::Weather>& answer) {
        // A fixed place needs no location permission, so this path works whatever the fake
        // location manager was told before. Posted events are run before the answer so that work
        // queued by the change of place is done by then.
        provider.setPlace(services::WeatherPlace::fixed(45.76, 4.84, QStringLiteral("Lyon")));
        QCoreApplication::sendPostedEvents();
        service.answerWeather(answer);
    }
    void deny() {
        manager.changeAuthorization(kit::LocationAuthorization::denied);
        QCoreApplication::sendPostedEvents();
        provider.refresh(true);
    }
    // 21.4 is deliberately not a whole number: the widget shows it as 21. The last two values are
    // the day's high and low, which the range line shows as 24 and 12.
    static WeatherService::Weather cloudy() {
        return {21.4, 20.0, QStringLiteral("Partly cloudy"), QStringLiteral("cloud.sun.fill"), true,
                24.0, 12.0};
    }

    // The hub's own location and weather, over the doubles.
    platform::FakeLocationManager& manager = location;
    platform::FakeReverseGeocoder& geocoder = placeNames;
    platform::FakeWeatherService& service = weather;
    services::LocationProvider& locations = hub().locationProvider();
    services::WeatherProvider& provider = hub().weatherProvider();
    bool settingsPage = true;
    // The first function reads settingsPage when it is called, so a test can change the flag after
    // the presenter exists. The second, for opening the page, does nothing here.
    WeatherWidgetPresenter presenter{
        *model, actions, WeatherWidgetPresenter::SettingsPage{[this] { return settingsPage; }, [] {}}};
    // Stands in for the presenter in a state the provider never rests in.
    QQmlPropertyMap fixedPresenter;
    // Last, so that its views go before the presenter they are bound to.
    test::QmlScene scene;
};

TEST_F(WeatherWidgetQml, AReadingShowsTheConditionTemperatureRangePlaceAndTheServicesName) {
    fetchLyon(cloudy());
    // The attribution line shows the host of this address: "open-meteo.com" is compared as
    // "openmeteocom", since read() drops the hyphen and the dot.
    service.answerAttribution(WeatherService::Attribution{licence, {}});
    ASSERT_NE(load(), nullptr);
    const QImage shot = scene.grab("weather-reading");
    // 21.4 is rounded to "21°C", and read() leaves "21c" of it.
    EXPECT_EQ(read(shot, item("weatherTemperature")), "21c");
    EXPECT_EQ(read(shot, item("weatherCondition")), "partlycloudy");
    EXPECT_EQ(read(shot, item("weatherRange")), "h24cl12c");
    EXPECT_EQ(read(shot, item("weatherPlace")), "lyon");
    EXPECT_EQ(read(shot, item("weatherAttribution")), "openmeteocom");
    EXPECT_FALSE(item("weatherEmptyState")->isVisible());
    EXPECT_FALSE(item("weatherSpinner")->isVisible());
    // The four parts stack from the top, all inside the slot.
    const QRect symbol = test::sceneRect(item("weatherSymbol"));
    const QRect attribution = test::sceneRect(item("weatherAttribution"));
    EXPECT_LT(symbol.bottom(), test::sceneRect(item("weatherTemperature")).top());
    EXPECT_LT(test::sceneRect(item("weatherPlace")).bottom(), attribution.top());
    EXPECT_GE(symbol.top(), 0);
    EXPECT_LE(attribution.bottom(), root->height());
}

TEST_F(WeatherWidgetQml, AReadingWithoutTheDaysRangeOrAPlaceDropsThoseLines) {
    WeatherService::Weather noRange = cloudy();
    // The high of 24 stays set, so this also checks that half a range is not shown: the line needs
    // both ends.
    noRange.low.reset();
    // The first fetch at the desktop's location has no place name yet.
    manager.changeAuthorization(kit::LocationAuthorization::authorizedAlways);
    // The order matters: the permission has to reach the provider before the refresh, the position
    // comes next, and the weather is answered last. The geocoder is never answered, which leaves
    // the place without a name.
    QCoreApplication::sendPostedEvents();
    provider.refresh(true);
    manager.deliver({{45.76, 4.84, clock.now()}});
    QCoreApplication::sendPostedEvents();
    service.answerWeather(noRange);
    ASSERT_NE(load(), nullptr);
    const QImage shot = scene.grab("weather-reading-bare");
    EXPECT_FALSE(item("weatherRange")->isVisible());
    EXPECT_FALSE(item("weatherPlace")->isVisible());
    EXPECT_EQ(read(shot, item("weatherAttribution")), "weather") << "no service named yet";
}

TEST_F(WeatherWidgetQml, ReadyWithoutASnapshotShowsOnlyASmallSpinner) {
    // The provider passes through this only between its own calls, so the view reads it from a map.
    QQmlPropertyMap& loading = fixedPresenter;
    // The map is a member of the fixture, not a local, because the scene is destroyed after the
    // test body and is bound to the map until then.
    loading.insert(QStringLiteral("available"), true);
    // Ready together with no snapshot is the state under test: there is neither a reading to draw
    // nor an obstacle to explain.
    loading.insert(QStringLiteral("content"),
                   QVariant::fromValue(WeatherContent::from(services::WeatherAvailability::ready(),
                                                            std::nullopt, licence, QLocale::system(), true)));
    root = show(scene, "weatherPresenter", &loading, weatherScene, QSize(190, 110));
    ASSERT_NE(root, nullptr);
    const QImage shot = scene.grab("weather-loading");
    EXPECT_FALSE(item("weatherReading")->isVisible());
    EXPECT_FALSE(item("weatherEmptyState")->isVisible());
    const QRect spinner = test::sceneRect(item("weatherSpinner"));
    EXPECT_LE(spinner.width(), 20);
    // The centre of the 190 by 110 slot is the point (94, 54), since QRect rounds the halves down.
    EXPECT_TRUE(spinner.contains(QRect(0, 0, 190, 110).center()));
    int lit = 0;
    int litOutside = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            // The threshold passes over the black ground and very faint pixels, so only what is
            // plainly drawn counts.
            if (qGray(shot.pixel(x, y)) > 60) {
                // The condition picks which of the two counters goes up. The spinner's rectangle
                // is widened by one pixel so that the smoothed edge of the arc does not count as
                // outside.
                ++(spinner.adjusted(-1, -1, 1, 1).contains(x, y) ? lit : litOutside);
            }
        }
    }
    EXPECT_GT(lit, 20) << "the arc is drawn";
    EXPECT_EQ(litOutside, 0) << "nothing else is";
}

// The rows share one fixture and run in order, each starting from the state the one before it
// left. The first must stay first, as it needs a location permission nobody has answered, and
// settingsPage stays false once the third row has cleared it.
TEST_F(WeatherWidgetQml, EachEmptyStateSaysWhatStandsInTheWay) {
    const QColor accent = tokens::Accent::x500.toQColor();
    const struct {
        const char* shot;
        std::function<void(WeatherWidgetQml&)> reach;
        // Message and detail are written as the recognised text is compared: lower case, with no
        // spaces or punctuation.
        std::string message;
        std::string detail;
        bool button;
        bool enabled;
    } rows[] = {
        {"weather-needs-location", [](WeatherWidgetQml&) {}, "weatherwhereyouare",
         "locationisusedatreducedaccuracy", true, true},
        {"weather-denied", [](WeatherWidgetQml& t) { t.deny(); }, "locationisoffforvumonotch",
         "turnitoninsettings", true, true},
        {"weather-denied-no-page",
         [](WeatherWidgetQml& t) {
             // Cleared before deny(), so the flag is already false when the denial is taken in.
             // The button is then still shown, but disabled.
             t.settingsPage = false;
             t.deny();
         },
         "locationisoffforvumonotch", "turnitoninsettings", true, false},
        {"weather-failed",
         [](WeatherWidgetQml& t) {
             // A good reading comes first, so that the failure after it finds one held. Without it
             // the check that no held reading shows would prove nothing for this row. The fixed
             // place also takes the provider past the denial of the rows before.
             t.fetchLyon(cloudy());
             t.provider.refresh(true);
             // The provider logs the failure it was made to have; the scene takes no line for a fault.
             QLoggingCategory::setFilterRules(QStringLiteral("vumo.services.critical=false"));
             t.service.answerWeather(
                 platform::ServiceError{QString::fromLatin1(platform::ServiceError::networkDomain), 3,
                                        QStringLiteral("Host not found."), QString()});
             QLoggingCategory::setFilterRules(QString());
         },
         "couldntloadtheforecast", "checkyourinternetconnection", false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.shot);
        row.reach(*this);
        ASSERT_NE(load(), nullptr);
        const QImage shot = scene.grab(QString::fromLatin1(row.shot));
        EXPECT_FALSE(item("weatherReading")->isVisible()) << "a held reading never shows";
        QQuickItem* state = item("weatherEmptyState");
        // The whole empty state is read as one string without spaces or line breaks, so it does
        // not matter where the sentences wrap. The checks below search in it instead of comparing
        // all of it, because the button's label is read along with them.
        std::string all;
        for (const QChar c : test::foldedText(test::ocrText(shot, test::sceneRect(state)))) {
            if (c.isLetterOrNumber()) {
                all += c.toLatin1();
            }
        }
        EXPECT_NE(all.find(row.message), std::string::npos) << all;
        EXPECT_NE(all.find(row.detail), std::string::npos) << all;
        QQuickItem* button = item("emptyStateAction");
        EXPECT_EQ(button->isVisible(), row.button);
        if (row.button) {
            // The sample is taken 8 pixels in from the left edge at half height, to meet the
            // button's fill and not its label.
            const QRgb fill =
                shot.pixel(test::sceneRect(button).left() + 8, test::sceneRect(button).center().y());
            // The comparison works both ways: an enabled button must be within 12 of the accent
            // colour, and a disabled one, as in "weather-denied-no-page", must not be.
            EXPECT_EQ(test::isNear(fill, accent, 12), row.enabled) << "a disabled button shows dimmed";
        }
    }
}

} // namespace
} // namespace vumo::app
