// The calendar widget of the real executable reading a private evolution-data-server: events written
// around the test's own clock show under their day headers with live time labels, and a click on a
// meeting's row hands its link to the desktop's web handler, a recorder in the session's private
// folders.
#include "support/EdsCalendars.h"
#include "support/NotchApplication.h"
#include "support/OcrText.h"
#include "support/WaitUntil.h"
#include "support/X11Session.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPoint>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

using vumo::test::NotchApplication;
using vumo::test::waitUntil;
using vumo::test::X11Session;

namespace {

constexpr QRgb runningFill = 0x1A1817;
const char* const meeting = "https://meet.google.com/abc-defg-hij";

bool writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions permissions = {}) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        return false;
    }
    file.close();
    return permissions == QFile::Permissions{} || file.setPermissions(permissions);
}

QByteArray utc(const QDateTime& at) {
    return at.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

QByteArray event(const char* uid, const char* title, const QDateTime& start, const QDateTime& end,
                 const QByteArray& extra = {}) {
    return "BEGIN:VEVENT\nUID:" + QByteArray(uid) + "\nDTSTAMP:20260101T000000Z\nDTSTART:" + utc(start) +
           "\nDTEND:" + utc(end) + "\nSUMMARY:" + title + "\n" + extra + "END:VEVENT\n";
}

class CalendarWidgetOnEds : public ::testing::Test {
protected:
    // The data server is slow to start and to open a calendar: one calendar for every test here.
    static void SetUpTestSuite() {
        const QString runtime = qEnvironmentVariable("VUMO_TEST_RUNTIME");
        ASSERT_FALSE(runtime.isEmpty()) << "VUMO_TEST_RUNTIME is not set";
        // A meeting running now, another in three quarters of an hour and one tomorrow, which the drawer's
        // height leaves below the fold; run in the first minutes of a day, the first would start yesterday.
        const QDateTime now = QDateTime::currentDateTime();
        reviewStart = now.addSecs(45 * 60 + 30);
        const QDateTime tomorrow = QDateTime(now.date().addDays(1), QTime(10, 0));
        const QByteArray ics = "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Vumo tests//EN\n" +
                               event("standup", "Standup", now.addSecs(-60), now.addSecs(20 * 60 + 30),
                                     "LOCATION:" + QByteArray(meeting) + "\n") +
                               event("review", "Review", reviewStart, now.addSecs(55 * 60)) +
                               event("trip", "Trip", tomorrow, tomorrow.addSecs(3600)) + "END:VCALENDAR\n";
        const QString file = runtime + QStringLiteral("/calendar-widget.ics");
        ASSERT_TRUE(writeFile(file, ics));
        calendars = new vumo::test::EdsCalendars;
        ASSERT_TRUE(calendars->addLocalCalendar(QStringLiteral("vumo-widget"), QStringLiteral("Work"), file,
                                                QStringLiteral("#3366ff")));

        // Handlers in this session's private folders record what they are given; mimeapps.list, written
        // by each test, says which of them the desktop uses.
        recorded = runtime + QStringLiteral("/opened-links.txt");
        const QString recorder = runtime + QStringLiteral("/link-recorder");
        ASSERT_TRUE(writeFile(recorder, "#!/bin/sh\necho \"$@\" >> '" + recorded.toUtf8() + "'\n",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString applications = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications/");
        ASSERT_TRUE(
            writeFile(applications + QStringLiteral("vumo-link-recorder.desktop"),
                      "[Desktop Entry]\nType=Application\nName=Links\nExec=" + recorder.toUtf8() +
                          " %u\nMimeType=x-scheme-handler/https;x-scheme-handler/ical;\nNoDisplay=true\n"));
        ASSERT_TRUE(writeFile(applications + QStringLiteral("vumo-calendar-recorder.desktop"),
                              "[Desktop Entry]\nType=Application\nName=Calendar\nExec=" + recorder.toUtf8() +
                                  " calendar-started %U\nMimeType=text/calendar;\nNoDisplay=true\n"));
    }
    static void TearDownTestSuite() {
        delete calendars;
        calendars = nullptr;
    }

    void TearDown() override { app.quit(); }

    // The desktop's defaults, as "type=file.desktop" lines; forgets what was recorded before.
    static void setDefaults(const QByteArray& lines) {
        QFile::remove(recorded);
        ASSERT_TRUE(writeFile(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list"),
                              "[Default Applications]\n" + lines));
    }
    static QByteArray opened() {
        QFile file(recorded);
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
    }
    // The drawer open and its agenda read: the running meeting's row, and where the review's title
    // is, for a click. Late in the evening the review starts tomorrow, under that day's header.
    void openAgenda(std::string& text, QRect& running, std::optional<QPoint>& review) {
        // Late in the evening the meetings run past midnight, which makes them multi-day.
        ASSERT_TRUE(app.launch(
            R"("enabledWidgets": ["calendar"], "widgetOrder": ["calendar"], "showMultiDayEvents": true)"));
        const int centre = app.centre();
        session.click(centre, 4);
        ASSERT_TRUE(waitUntil([&] { return app.lastState() == "open"; })) << app.lastState().toStdString();
        // The data server may answer after the drawer opened, and the drawer may still be moving in:
        // the row must stay put between two shots.
        std::optional<QRect> row;
        std::optional<QRect> before;
        QImage shot;
        // Each test its own file: ctest runs this program's tests side by side.
        const QString shotName =
            QStringLiteral("calendar-widget-") +
            QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        const bool read = waitUntil(
            [&] {
                shot = session.screenshot(shotName);
                text = vumo::test::readFolded(shot, drawer(centre));
                before = std::exchange(row, runningRow(shot, drawer(centre)));
                return text.find("tomorrow") != std::string::npos && row.has_value() && row == before;
            },
            20000);
        ASSERT_TRUE(read) << "the running meeting's row is lit under the headers: " << text;
        running = *row;
        review = vumo::test::findPhrase(shot, drawer(centre), QStringLiteral("Review"));
    }

    QRect drawer(int centre) const {
        return QRect(centre - 280, 32, 560, 150).intersected(QRect(0, 0, 1512, 982));
    }

    // The running row's fill: the widest run of its colour in the drawer.
    static std::optional<QRect> runningRow(const QImage& shot, const QRect& area) {
        std::optional<QRect> found;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            int left = -1;
            int right = -1;
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb pixel = shot.pixel(x, y);
                if (std::abs(qRed(pixel) - qRed(runningFill)) <= 2 &&
                    std::abs(qGreen(pixel) - qGreen(runningFill)) <= 2 &&
                    std::abs(qBlue(pixel) - qBlue(runningFill)) <= 2) {
                    left = left < 0 ? x : left;
                    right = x;
                }
            }
            if (right - left >= 80) {
                const QRect line(left, y, right - left + 1, 1);
                found = found ? found->united(line) : line;
            }
        }
        return found && found->height() >= 12 ? found : std::nullopt;
    }

    static inline vumo::test::EdsCalendars* calendars = nullptr;
    static inline QString recorded;
    static inline QDateTime reviewStart;
    X11Session session;
    NotchApplication app;
};

TEST_F(CalendarWidgetOnEds, TheAgendaShowsTodayAndTomorrowAndAMeetingRowOpensItsLink) {
    ASSERT_NO_FATAL_FAILURE(setDefaults("x-scheme-handler/https=vumo-link-recorder.desktop\n"));
    std::string text;
    QRect running;
    std::optional<QPoint> review;
    ASSERT_NO_FATAL_FAILURE(openAgenda(text, running, review));
    const auto contains = [&](const char* part) { return text.find(part) != std::string::npos; };
    for (const char* expected : {"today", "standup", "review"}) {
        EXPECT_TRUE(contains(expected)) << expected << " in: " << text;
    }
    // The labels count whole minutes from the moment the events were written; a slow launch may
    // have taken one.
    EXPECT_TRUE(contains("now") && (contains("20m left") || contains("19m left"))) << text;
    EXPECT_TRUE(contains("in 45m") || contains("in 44m")) << text;

    session.click(running.center().x(), running.center().y());
    EXPECT_TRUE(waitUntil([] { return !opened().isEmpty(); })) << "the link reached no handler";
    EXPECT_EQ(opened(), QByteArray(meeting));
}

TEST_F(CalendarWidgetOnEds, AnEventWithoutALinkGoesToTheCalendarLinkHandlerElseToTheCalendarApplication) {
    const QByteArray event =
        "ical://ekevent/" + QByteArray::number(reviewStart.toSecsSinceEpoch() - 978307200);
    struct Row {
        const char* name;
        QByteArray defaults;
        QByteArray opened;
    };
    const std::vector<Row> rows{
        {"a handler of calendar links gets the link",
         "x-scheme-handler/ical=vumo-link-recorder.desktop\ntext/calendar=vumo-calendar-recorder.desktop\n",
         event},
        {"else the calendar application starts", "text/calendar=vumo-calendar-recorder.desktop\n",
         "calendar-started"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(setDefaults(row.defaults));
        std::string text;
        QRect running;
        std::optional<QPoint> review;
        ASSERT_NO_FATAL_FAILURE(openAgenda(text, running, review));
        ASSERT_TRUE(review) << "no review row in: " << text;
        session.click(review->x(), review->y());
        EXPECT_TRUE(waitUntil([] { return !opened().isEmpty(); })) << "nothing was opened";
        EXPECT_EQ(opened(), row.opened);
        app.quit();
    }
}

} // namespace
