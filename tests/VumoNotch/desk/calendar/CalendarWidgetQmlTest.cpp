/*
 * Shows the calendar widget's QML over a fake event store and checks what reaches the screen,
 * through item properties, single pixels and text recognised in a grab. A test fills the store
 * first and then calls load, which builds the calendar service over it when an authorisation is
 * given, hands it to the hub and shows the scene. The fixture's clock stands at 9:00 on Friday 27
 * March 2026 in Berlin, and the event times are picked around that moment.
 */
#include "VumoNotch/NotchSurfaceFixture.h"
#include "VumoNotch/ui/RudaWidgetQml.h"

#include "VumoKit/fake/FixedReduceMotion.h"
#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/RudaViews.h"
#include "VumoNotch/desk/calendar/CalendarWidgetPresenter.h"
#include "VumoPlatform/calendar/fake/FakeEventStore.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "VumoServices/calendar/CalendarService.h"
#include "VumoUI/tokens/Vumo.h"
#include "support/BerlinTimeZone.h"
#include "support/OcrText.h"
#include "support/QmlScene.h"

#include <QDateTime>
#include <QQmlContext>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <ctime>

namespace vumo::app {
namespace {

namespace tokens = ui::Vumo;
using Authorization = platform::EventStore::Authorization;
using test::findItem;
using test::findItems;

const QByteArray calendarScene = rudaWidgetScene("CalendarWidget", "calendarPresenter");

// Times below are Berlin's wall clock.
using test::BerlinTimeZone;

// Qt::LocalTime follows the zone of the process, so the result is Berlin's time only while that
// zone is in force. Berlin goes over to summer time on 29 March 2026, so hours on that day lie at
// UTC+2 and those on the 27th at UTC+1; Qt picks the offset.
kit::Date berlin(int day, int hour, int minute = 0) {
    const QDateTime local(QDate(2026, 3, day), QTime(hour, minute), Qt::LocalTime);
    return kit::Date::fromSecondsSince1970(static_cast<double>(local.toSecsSinceEpoch()));
}

class CalendarWidgetQml : public RudaWidgetQml {
public:
    CalendarWidgetQml() = default;

    // The widget over a store with this authorisation; without one, over no calendar service.
    QQuickItem* load(std::optional<Authorization> authorization, QSize size = {280, 200}) {
        // With no authorisation the whole block is skipped, so the hub is given no calendar
        // service and the widget shows the state of someone who was not asked yet.
        if (authorization) {
            store.authorization = *authorization;
            service = std::make_unique<services::CalendarService>(store, clock, scheduler);
            // Ended events of today stay listed. The agenda test depends on it: Standup is over at
            // 8:30 while the clock reads 9:00, and its dimmed row is what gets checked.
            services::CalendarFilter keepEnded;
            keepEnded.showPastEventsToday = true;
            service->setFilter(keepEnded);
            // The hub gets a bare pointer and the fixture keeps ownership, so the service has to
            // outlive its stay in the hub.
            hub().setApplicationServices(service.get(), nullptr);
            service->start();
        }
        root = show(scene, "calendarPresenter", &presenter, calendarScene, size);
        return root;
    }

    // The id doubles as the title, which is what rowOf searches by, so ids within one test must
    // differ.
    platform::EventStore::Event stored(const char* id, kit::Date start, kit::Date end,
                                       bool withColour = true) {
        platform::EventStore::Event made;
        made.eventIdentifier = QString::fromUtf8(id);
        made.title = QString::fromUtf8(id);
        made.start = start;
        made.end = end;
        // An event of no calendar has no colour.
        made.calendarId = withColour ? std::optional<QString>(QStringLiteral("work")) : std::nullopt;
        return made;
    }

    // Finds a row by the title it displays, in the scene of the latest load. Null when no row has
    // that title, so callers check before they use it.
    QQuickItem* rowOf(const QString& title) const {
        for (QQuickItem* row : findItems(root, QStringLiteral("eventRow"), true)) {
            if (findItem(row, QStringLiteral("eventTitle"))->property("text").toString() == title) {
                return row;
            }
        }
        return nullptr;
    }

    BerlinTimeZone zone;
    // Only the side effect matters here: members are initialised in declaration order, so the
    // clock is set after the zone is in place and before the presenter is built with that clock.
    bool morning = (clock.set(berlin(27, 9, 0)), true);
    // Declared before the service that is built over it, so it is destroyed after that service.
    platform::FakeEventStore store;
    std::unique_ptr<services::CalendarService> service;
    CalendarWidgetPresenter presenter{*model, actions, clock, scheduler};
    test::QmlScene scene;
};

// All five states run through the same presenter: each pass swaps the service in the hub and loads
// the scene again. The message and the agenda exclude each other, so both are checked.
TEST_F(CalendarWidgetQml, EveryStateShowsItsMessageAndOnlyTheStatesThatLeadOnHaveAButton) {
    struct Row {
        const char* shot;
        std::optional<Authorization> authorization;
        std::string message;
        bool button;
    };
    const std::vector<Row> rows{
        {"calendar-not-asked", std::nullopt, "show your events in the notch", true},
        {"calendar-write-only", Authorization::writeOnly, "vumonotch can only add events", true},
        {"calendar-denied", Authorization::denied, "calendar access is off", true},
        {"calendar-restricted", Authorization::restricted, "calendar access is restricted on this computer",
         false},
        {"calendar-nothing-scheduled", Authorization::fullAccess, "nothing scheduled", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shot);
        ASSERT_NE(load(row.authorization), nullptr);
        const QImage shot = scene.grab(QString::fromLatin1(row.shot));
        QQuickItem* state = findItem(root, QStringLiteral("calendarState"));
        ASSERT_NE(state, nullptr);
        EXPECT_TRUE(state->isVisible());
        EXPECT_FALSE(findItem(root, QStringLiteral("agenda"))->isVisible());
        // The recognised text is folded, which is why the expected messages are in lower case.
        // Finding the message anywhere in the state's area is enough, as a title or button may be
        // read along with it.
        EXPECT_NE(test::readFolded(shot, test::sceneRect(state)).find(row.message), std::string::npos)
            << test::readFolded(shot, test::sceneRect(state));
        EXPECT_EQ(findItem(root, QStringLiteral("emptyStateAction"))->isVisible(), row.button);
        // The hub lets go of the service before it is destroyed; the other order would leave the
        // hub with a dangling pointer until the next load.
        hub().setApplicationServices(nullptr, nullptr);
        service.reset();
    }
}

TEST_F(CalendarWidgetQml, TheAgendaLightsTheRunningRowDimsTheEndedOneAndColoursTheBars) {
    store.calendars = {{QStringLiteral("work"), QStringLiteral("Work"), QStringLiteral("#ff0000")}};
    auto standup = stored("Standup", berlin(27, 8, 0), berlin(27, 8, 30));
    // Running at 9:00 and ending at 9:14, which gives the "14m left" expected below.
    auto review = stored("Review", berlin(27, 8, 45), berlin(27, 9, 14));
    review.location = QStringLiteral("Room 4");
    review.url = QUrl(QStringLiteral("https://meet.google.com/abc-defg-hij"));
    store.events = {standup, review, stored("Lunch", berlin(27, 12, 0), berlin(27, 13, 0), false),
                    stored("Trip", berlin(29, 10, 0), berlin(29, 11, 0))};
    ASSERT_NE(load(Authorization::fullAccess), nullptr);
    const QImage shot = scene.grab(QStringLiteral("calendar-agenda"));
    EXPECT_FALSE(findItem(root, QStringLiteral("calendarState"))->isVisible());

    const QList<QQuickItem*> headers = findItems(root, QStringLiteral("dayHeader"), true);
    // Three events on the 27th share one header and Trip on Sunday the 29th gets the second. The
    // empty Saturday between them gets none.
    ASSERT_EQ(headers.size(), 2);
    EXPECT_EQ(test::readFolded(shot, test::sceneRect(headers[0])), "today");
    EXPECT_EQ(test::readFolded(shot, test::sceneRect(headers[1])), "sunday");

    QQuickItem* running = rowOf(QStringLiteral("Review"));
    QQuickItem* ended = rowOf(QStringLiteral("Standup"));
    QQuickItem* plain = rowOf(QStringLiteral("Lunch"));
    ASSERT_TRUE(running && ended && plain);
    EXPECT_NE(test::readFolded(shot, test::sceneRect(findItem(running, QStringLiteral("timeLabel"))))
                  .find("14m left"),
              std::string::npos);

    // The fill sits in the running row's padding, right of its bar; the others show the black behind.
    const QRect runningArea = test::sceneRect(running);
    const QPoint inFill(runningArea.left() + 12, runningArea.top() + 2);
    EXPECT_TRUE(test::isNear(shot.pixel(inFill), tokens::Ink::x850.toQColor(), 3))
        << QColor(shot.pixel(inFill)).name().toStdString();
    const QRect plainArea = test::sceneRect(plain);
    EXPECT_TRUE(test::isNear(shot.pixel(plainArea.left() + 12, plainArea.top() + 2), Qt::black, 3));

    // Bars: the calendar's red at full strength, at 0.55 on the ended row, Stone x400 without colour.
    const auto barPixel = [&](QQuickItem* row) {
        // The bar is sampled at its centre, away from edges where smoothing would mix in the
        // background.
        const QRect bar = test::sceneRect(findItem(row, QStringLiteral("colorBar")));
        return shot.pixel(bar.center());
    };
    EXPECT_TRUE(test::isNear(barPixel(running), QColor(255, 0, 0), 3))
        << QColor(barPixel(running)).name().toStdString();
    // The ended row is drawn at opacity 0.55 over black, so the red channel comes to 255 * 0.55 =
    // 140.25, about 140.
    EXPECT_TRUE(test::isNear(barPixel(ended), QColor(140, 0, 0), 4))
        << QColor(barPixel(ended)).name().toStdString();
    EXPECT_TRUE(test::isNear(barPixel(plain), tokens::Stone::x400.toQColor(), 3))
        << QColor(barPixel(plain)).name().toStdString();
    EXPECT_DOUBLE_EQ(ended->opacity(), 0.55);
    EXPECT_TRUE(findItem(running, QStringLiteral("meetingMark"))->isVisible());
    EXPECT_FALSE(findItem(plain, QStringLiteral("meetingMark"))->isVisible());
}

} // namespace
} // namespace vumo::app
