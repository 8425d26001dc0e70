/*
 * Builds a diagnostics report from live objects and checks what each section says. The fixture
 * wires a window controller, an activity bridge over fakes, a sync coordinator and a late
 * repository into one builder. A test first sets the screens and the rig's flags, then calls
 * start(), drives the services and reads rows back by section title. The builder holds references
 * and callbacks, not values, so a second build() shows what changed since the first.
 */
#include "ActivityBridgeRig.h"
#include "NotchSurfaceFixture.h"

#include "VumoNotch/core/surface/fake/FakePanelFactory.h"
#include "VumoNotch/desk/clipboard/ClipboardPoll.h"
#include "VumoNotch/shell/diagnostics/DiagnosticsBuilder.h"
#include "VumoPlatform/input/fake/FakeGlobalClickMonitor.h"
#include "VumoPlatform/screens/fake/FakeScreenSource.h"
#include "VumoSync/coordinator/SyncBackend.h"
#include "VumoSync/coordinator/SyncCoordinator.h"
#include "VumoSync/fake/MemoryRecordStore.h"
#include "VumoSync/repository/RudaRepository.h"
#include "VumoSync/store/ModelContext.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

using namespace vumo;
using namespace vumo::app;
using Rows = std::vector<services::DiagnosticsReport::Row>;

namespace {

// A store on this computer alone; nothing here opens it.
class LocalBackend final : public sync::SyncBackend {
public:
    bool hasCloudConfiguration() const override { return false; }
    // Each call makes a new, empty store, so two opens would share no records. Naming the
    // base-class pointer first leaves one conversion to the result type.
    sync::StoreResult<std::shared_ptr<sync::RecordStore>> openStore(const QString&) override {
        return std::shared_ptr<sync::RecordStore>(std::make_shared<sync::MemoryRecordStore>());
    }
    // The callback is dropped unanswered, so whoever asks for a server here waits without a
    // result.
    void makeServer(std::function<void(ServerResult)>) override {}
};

// A 1512 × 982 screen with a camera housing 200.5 points wide and 32.7 high.
platform::ScreenFacts notchedScreen(std::uint32_t id) {
    // The housing is the gap between the two auxiliary areas: 856.25 − 655.75 = 200.5, and 655.75
    // + 200.5 + 655.75 fills the 1512. The areas start at 982 − 32.7 = 949.3, so y grows upwards
    // from the bottom edge.
    platform::ScreenFacts screen = platform::FakeScreenSource::plainScreen(id, {{0, 0}, {1512, 982}});
    screen.safeAreaTopInset = 32.7;
    screen.auxiliaryTopLeftArea = kit::Rect{{0, 949.3}, {655.75, 32.7}};
    screen.auxiliaryTopRightArea = kit::Rect{{856.25, 949.3}, {655.75, 32.7}};
    return screen;
}

// The result refers into `report`, which must outlive its use. A missing title fails the test but
// still yields an empty section, so the caller has something to compare.
const services::DiagnosticsReport::Section& section(const services::DiagnosticsReport& report,
                                                    const std::string& title) {
    for (const auto& s : report.sections()) {
        if (s.title == title) {
            return s;
        }
    }
    // Static because a reference to it leaves the function.
    static const services::DiagnosticsReport::Section none;
    ADD_FAILURE() << "no section " << title;
    return none;
}

// Members are destroyed in reverse order, so the builder goes before the repository, coordinator,
// rig and controller it refers to, and the controller before its screens, factory and click
// monitor. Keep new sources above the builder.
struct DiagnosticsBuilderTest : NotchSurfaceFixture {
    // Call once the screens and rig flags are set. The flag goes both to the rig and to the build
    // profile so that the two agree, and the rig is started before the builder's sources
    // dereference its bridge, brightness, event tap and idle objects.
    void start(bool sandboxed = false) {
        controller = std::make_unique<NotchWindowController>(hubContext(), drops(), screens, factory, clicks,
                                                             [] { return std::string(); });
        rig.sandboxed = sandboxed;
        rig.start();
        // The repository is handed over as a callback, so the builder sees null until a test
        // creates one and the real object from then on.
        builder = std::make_unique<DiagnosticsBuilder>(DiagnosticsBuilder::Sources{
            *controller, hub(), *rig.bridge, *rig.brightness, *rig.eventTap, *rig.idle, &rig.media,
            coordinator, settings, rig.log, clock, services::BuildProfile(sandboxed),
            [this] { return repository.get(); }, [] { return std::string("ThinkPad X1 Carbon Gen 11"); },
            [] { return std::string(); }});
    }

    platform::FakeScreenSource screens;
    FakePanelFactory factory;
    platform::FakeGlobalClickMonitor clicks;
    std::unique_ptr<NotchWindowController> controller;
    app::rig::ActivityBridgeRig rig;
    LocalBackend backend;
    QTemporaryDir syncFolder;
    sync::SyncCoordinator coordinator{QStringLiteral("iCloud.app.tolvane.notch"),
                                      backend,
                                      {defaults, scheduler, clock, nullptr, syncFolder.path()}};
    std::unique_ptr<sync::RudaRepository> repository;
    std::unique_ptr<DiagnosticsBuilder> builder;
};

} // namespace

TEST_F(DiagnosticsBuilderTest, ReportsTheScreensCountsAndLogOfTheRunningApplication) {
    // The fractions are there to be cut off: 200.5 by 32.7 must read 200×32, and a width of 1920.6
    // must read 1920.
    screens.list = {notchedScreen(5),
                    platform::FakeScreenSource::plainScreen(2, {{1512, 0}, {1920.6, 1080}})};
    start();
    for (int i = 1; i <= 45; ++i) {
        rig.log.write(QStringLiteral("line %1").arg(i));
    }
    QFile shelved(dataFolder.filePath(QStringLiteral("shelved.txt")));
    ASSERT_TRUE(shelved.open(QIODevice::WriteOnly));
    shelved.close();
    hub().trayStore().add({QUrl::fromLocalFile(shelved.fileName())}, false);
    // The shelf's file work is queued: run it, then deliver the events it posts, before the item
    // is counted.
    trayFiles.runPending();
    QCoreApplication::sendPostedEvents();
    // Polled after each write, since the pasteboard holds one text at a time and a single poll at
    // the end would find just the second.
    for (const char* text : {"first", "second"}) {
        pasteboard.writeText(QString::fromUtf8(text));
        pollClipboard(hub().clipboardService(), true, 40, false);
    }
    QCoreApplication::sendPostedEvents();

    auto report = builder->build();

    EXPECT_EQ(section(report, "Displays").rows, (Rows{{"Display 5", "1512×982, notch 200×32"},
                                                      {"Display 2", "1920×1080, notch none (synthetic)"}}));
    const Rows vumo = section(report, "Vumo").rows;
    // Stops the test here if rows are missing, because the next lines index them.
    ASSERT_EQ(vumo.size(), 4u);
    EXPECT_EQ(vumo[2].second, "\u2014") << "a system that does not name itself";
    EXPECT_EQ(vumo[3].second, "ThinkPad X1 Carbon Gen 11");
    // The widget count is read from the same settings, so a change of the defaults does not break
    // this test.
    EXPECT_EQ(section(report, "Content").rows,
              (Rows{{"Widgets enabled", std::to_string(settings.enabledWidgets().size())},
                    {"Items on the shelf", "1"},
                    {"Clipboard entries", "2"},
                    {"To-dos", "0"}}))
        << "no to-dos without the synced records";
    EXPECT_TRUE(section(report, "Permissions").rows.empty()) << "nothing tells the permissions yet";
    EXPECT_EQ(section(report, "Sync").rows, (Rows{{"Status", coordinator.summary().toStdString()}}));
    ASSERT_EQ(report.logTail().size(), 40u);
    // The suffix is compared because a timestamp may precede the text of a log line.
    EXPECT_TRUE(report.logTail().front().ends_with("  line 6"));
    EXPECT_TRUE(report.logTail().back().ends_with("  line 45"));
    EXPECT_EQ(report.generatedAt(), clock.now());

    // Built anew each time: the records opened since, and the permissions told.
    repository = std::make_unique<sync::RudaRepository>(
        std::make_shared<sync::ModelContext>(
            std::make_shared<sync::ModelContainer>(std::make_shared<sync::MemoryRecordStore>())),
        QStringLiteral("Alpha"), clock, notifications);
    repository->addTodo(QStringLiteral("Water the plants"));
    repository->addTodo(QStringLiteral("Call Ada"));
    builder->permissionRows = [] { return Rows{{"Input Monitoring", "granted"}, {"Camera", "unknown"}}; };
    // Moves the time on, so a report that kept its first timestamp would fail the last check.
    clock.advance(60);

    report = builder->build();

    EXPECT_EQ(section(report, "Content").rows.back(), (services::DiagnosticsReport::Row{"To-dos", "2"}));
    EXPECT_EQ(section(report, "Permissions").rows,
              (Rows{{"Input Monitoring", "granted"}, {"Camera", "unknown"}}));
    EXPECT_EQ(report.generatedAt(), clock.now());
}

// One start, then changes to the running services: each build must show the state of that moment,
// with no new builder.
TEST_F(DiagnosticsBuilderTest, ServiceRowsFollowTheLiveServices) {
    screens.list = {notchedScreen(1)};
    // Both are switched off before start(), so the first report finds neither the event tap nor
    // the display usable.
    rig.tapSystem.accessibility = false;
    rig.display.bound = false;
    start();
    // Returns a copy of the rows, made before the temporary report they belong to is destroyed.
    const auto services = [this] { return section(builder->build(), "Services").rows; };

    EXPECT_EQ(services(), (Rows{{"Media adapter", "app-specific"},
                                {"HUD suppression", "unavailable"},
                                {"Brightness", "unavailable"},
                                {"Bluetooth", "not running"},
                                {"Calendar", "granted"},
                                {"Push", "pending"},
                                {"Keep awake", "off"},
                                {"Updates", "appcast"}}));

    rig.tapSystem.accessibility = true;
    rig.bridge->toggleKeepAwake();
    // Bluetooth is started by a delayed task, so the row stays at "not running" until the
    // scheduler passes the delay and the rig has settled.
    rig.scheduler.advance(ActivityBridge::bluetoothStartDelay);
    rig.settle();
    coordinator.notePushRegistration(sync::PushRegistration::failed(QStringLiteral("no route")));
    const Rows now = services();
    // The indexes follow the row order checked above: 1 is HUD suppression, 3 Bluetooth, 5 push
    // and 6 keep awake.
    EXPECT_EQ(now[1].second, "active");
    EXPECT_EQ(now[3].second, "started");
    EXPECT_EQ(now[5].second, "failed(\"no route\")");
    EXPECT_EQ(now[6].second, "on");
}

TEST_F(DiagnosticsBuilderTest, TheSandboxedEditionIsUpdatedByItsStoreAndSaysWhatItLacks) {
    screens.list = {notchedScreen(1)};
    start(true);
    const auto report = builder->build();

    EXPECT_EQ(section(report, "Services").rows.back(),
              (services::DiagnosticsReport::Row{"Updates", "Flatpak"}));
    Rows lacking;
    for (const auto& row : section(report, "Unavailable in this build").rows) {
        lacking.push_back(row);
    }
    // Looked up by name and dash, not by position, so the section may list further features in
    // another order.
    for (const char* name :
         {"HUD suppression", "Focus identity", "Shortcut listing", "Live waveform", "Idle surface"}) {
        EXPECT_NE(std::find(lacking.begin(), lacking.end(), services::DiagnosticsReport::Row{name, "\u2014"}),
                  lacking.end())
            << name;
    }
}
