#include "RudaRig.h"

#include "VumoSync/records/Records.h"
#include "support/WaitUntil.h"

#include <QSignalSpy>

#include <optional>
#include <string>
#include <vector>

using namespace vumo;
using namespace vumo::app;
using kit::NotchEvent;
using kit::NotchState;
using kit::RudaTab;

namespace {

struct RudaHubTest : RudaRig {
    RudaHubTest() {
        hub().openURL = [this](const QUrl& url) { opened.push_back(url.toString()); };
        hub().onOpenCalendarSettings = [this] { ++settingsOpened; };
        hub().onDiagnostic = [this](const QString& line) { diagnostics.push_back(line); };
    }

    std::vector<std::string> trayNames() {
        std::vector<std::string> names;
        for (const auto& item : hub().trayItems()) {
            names.push_back(item.displayName.toStdString());
        }
        return names;
    }

    std::vector<QString> opened;
    int settingsOpened = 0;
    std::vector<QString> diagnostics;
};

TEST_F(RudaHubTest, UndoneFilesLeaveTheTrayOnlyWhenTheyCameFromIt) {
    const QString a = file(QStringLiteral("a.txt"));
    const QString b = file(QStringLiteral("b.txt"));
    const QString c = file(QStringLiteral("c.txt"));
    const QUrl elsewhere = QUrl(QStringLiteral("https://example.com/a.txt"));
    struct Row {
        const char* name;
        QList<QUrl> urls;
        std::vector<std::string> left;
        bool told;
    };
    const std::vector<Row> rows{
        {"one source goes", {QUrl::fromLocalFile(a)}, {"b.txt"}, true},
        {"both go", {QUrl::fromLocalFile(b), QUrl::fromLocalFile(a)}, {}, true},
        {"files that never came from the Tray stay",
         {QUrl::fromLocalFile(c), elsewhere},
         {"b.txt", "a.txt"},
         false},
        {"an empty list does nothing", {}, {"b.txt", "a.txt"}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        hub().trayStore().removeAll();
        addToTray({a});
        addToTray({b});
        ASSERT_EQ(trayNames(), (std::vector<std::string>{"b.txt", "a.txt"}));
        QSignalSpy changes(&hub(), &RudaHub::trayChanged);

        hub().removeTrayItems(row.urls);
        EXPECT_EQ(trayNames(), row.left);
        EXPECT_EQ(!changes.isEmpty(), row.told);
    }
}

TEST_F(RudaHubTest, ACalendarEventOpensItsMeetingOnlyWhenLinksAreDetected) {
    const QUrl meeting(QStringLiteral("https://meet.example.com/abc-defg"));
    struct Row {
        const char* name;
        bool detectLinks;
        std::optional<QUrl> link;
        double start; // seconds since 1 January 2001
        std::vector<QString> opened;
    };
    const std::vector<Row> rows{
        {"the meeting", true, meeting, 100, {meeting.toString()}},
        {"links not detected: the event", false, meeting, 787'000'000, {"ical://ekevent/787000000"}},
        {"no link: the event even while detecting", true, std::nullopt, 12.9, {"ical://ekevent/12"}},
        {"before 2001, cut toward zero", true, std::nullopt, -3600.7, {"ical://ekevent/-3600"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        opened.clear();
        settings.setDetectMeetingLinks(row.detectLinks);
        services::CalendarEvent event;
        event.start = kit::Date::fromSecondsSinceReferenceDate(row.start);
        event.meetingURL = row.link;
        hub().openCalendarEvent(event);
        EXPECT_EQ(opened, row.opened);
    }
}

TEST_F(RudaHubTest, AddingATimerStartsItAndTellsEveryScreen) {
    QSignalSpy changes(&hub(), &RudaHub::timersChanged);
    hub().addTimer(90);
    ASSERT_EQ(hub().timers().size(), 1u);
    EXPECT_EQ(hub().timers()[0].total, 90);
    EXPECT_EQ(hub().timers()[0].label, "");
    EXPECT_TRUE(hub().timers()[0].startedAt.has_value()) << "it runs at once";
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(RudaHubTest, CalendarAccessIsAskedOnlyWhenNeverAskedAndTheAnswerIsLogged) {
    using Authorization = platform::EventStore::Authorization;
    struct Row {
        const char* name;
        bool hasService;
        Authorization before;
        platform::FakeEventStore::RequestAnswer answer;
        int requests;
        int settingsOpened;
        std::vector<QString> lines;
    };
    const std::vector<Row> rows{
        {"no calendar service", false, Authorization::notDetermined, {}, 0, 0, {}},
        {"granted: the settings", true, Authorization::fullAccess, {}, 0, 1, {}},
        {"denied: the settings", true, Authorization::denied, {}, 0, 1, {}},
        {"write-only: the settings", true, Authorization::writeOnly, {}, 0, 1, {}},
        {"restricted: the settings", true, Authorization::restricted, {}, 0, 1, {}},
        {"never asked, then granted",
         true,
         Authorization::notDetermined,
         {},
         1,
         0,
         {"calendar access after request: granted error=none"}},
        {"never asked, then refused",
         true,
         Authorization::notDetermined,
         {false, QStringLiteral("The user said no"), Authorization::denied},
         1,
         0,
         {"calendar access after request: denied error=The user said no"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        settingsOpened = 0;
        diagnostics.clear();
        platform::FakeEventStore store;
        store.authorization = row.before;
        store.requestAnswer = row.answer;
        services::CalendarService service(store, clock, scheduler);
        hub().setApplicationServices(row.hasService ? &service : nullptr, nullptr);

        hub().requestCalendarAccess();
        if (!row.lines.empty()) {
            ASSERT_TRUE(test::waitUntil([&] { return !diagnostics.empty(); }));
        } else {
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(store.accessRequests, row.requests);
        EXPECT_EQ(settingsOpened, row.settingsOpened);
        EXPECT_EQ(diagnostics, row.lines);
        hub().setApplicationServices(nullptr, nullptr);
        service.stop();
    }
}

TEST_F(RudaHubTest, OpeningTheDrawerRereadsTheRecordsAndTheOutputDevicesOnce) {
    handOver();
    const auto model = makeModel();
    // As the application wires every screen's model.
    QObject::connect(model.get(), &NotchViewModel::drawerOpened, &hub(), &RudaHub::drawerOpened);
    audioHardware.changeDefault(9);
    // Another device's to-do lands in the store behind the repository's back.
    sync::ModelContext elsewhere(std::make_shared<sync::ModelContainer>(records));
    elsewhere.insert(
        std::make_shared<sync::SyncedTodo>(kit::Uuid::random(), QStringLiteral("Water the plants"), false,
                                           false, kit::Date{}, std::nullopt, 0, QStringLiteral("Beta")));
    ASSERT_EQ(elsewhere.save(), std::nullopt);
    ASSERT_TRUE(repository->todos().empty());

    model->send(NotchEvent::click());
    ASSERT_TRUE(model->state().isOpen());
    ASSERT_EQ(repository->todos().size(), 1u);
    ASSERT_EQ(hub().audioDevices().size(), 2u);
    EXPECT_TRUE(hub().audioDevices()[1].isDefault) << "plugged in while the drawer was shut";

    // Switching tabs inside the open drawer reads nothing again.
    audioHardware.changeDefault(7);
    model->send(NotchEvent::selectTab(RudaTab::tray));
    ASSERT_EQ(model->state(), NotchState::open(RudaTab::tray));
    EXPECT_TRUE(hub().audioDevices()[1].isDefault);

    model->send(NotchEvent::forceClose());
    model->send(NotchEvent::click());
    EXPECT_TRUE(hub().audioDevices()[0].isDefault) << "the next opening reads the devices again";
}

TEST_F(RudaHubTest, TheApplicationsServicesComeAndGoWithANotice) {
    QSignalSpy services(&hub(), &RudaHub::servicesChanged);
    EXPECT_EQ(hub().calendarService(), nullptr);
    EXPECT_TRUE(hub().audioDevices().empty());

    handOver();
    EXPECT_EQ(hub().calendarService(), &calendar);
    EXPECT_EQ(hub().repository(), repository.get());
    EXPECT_EQ(hub().audioDevices(), audio.outputDevices()) << "the outputs are read as the service comes";
    EXPECT_EQ(services.count(), 2);

    hub().setRepository(nullptr);
    hub().setApplicationServices(nullptr, nullptr);
    EXPECT_EQ(hub().repository(), nullptr);
    EXPECT_TRUE(hub().audioDevices().empty());
    EXPECT_EQ(services.count(), 4);
}

TEST_F(RudaHubTest, TheTrayIsKeptInTheDataFolderAndEveryChangeIsTold) {
    QSignalSpy changes(&hub(), &RudaHub::trayChanged);
    addToTray({file(QStringLiteral("notes.txt"))});
    ASSERT_EQ(hub().trayItems().size(), 1u);
    EXPECT_TRUE(hub().trayItems()[0].storedPath.startsWith(dataFolder.filePath(QStringLiteral("Tray/"))))
        << hub().trayItems()[0].storedPath.toStdString();
    EXPECT_FALSE(changes.isEmpty());

    changes.clear();
    hub().trayStore().removeAll();
    settleTray();
    EXPECT_TRUE(hub().trayItems().empty());
    EXPECT_FALSE(changes.isEmpty());
}

} // namespace
