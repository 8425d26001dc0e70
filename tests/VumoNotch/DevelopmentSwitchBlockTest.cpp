/*
 * Runs the development switches against two notches and checks what they do at launch and what
 * they do later. A test makes a block from a set of switches, calls apply, and then moves the
 * scheduler by hand to just before and exactly onto a delay. Whatever the block sends out lands in
 * the fixture: lines, staged screens, opened addresses and a count of settings openings, while
 * notch states are read from the window controller. Making another block replaces the one before,
 * so tests with several rows clear the recorded results and the notches themselves where the next
 * row needs it.
 */
#include "RudaRig.h"

#include "VumoServices/weather/WeatherProvider.h"

#include "VumoKit/activity/ActivityCoordinator.h"
#include "VumoNotch/core/surface/fake/FakePanelFactory.h"
#include "VumoNotch/shell/DevelopmentSwitchBlock.h"
#include "VumoNotch/shell/NotchSurfaceLink.h"
#include "VumoPlatform/cloud/fake/FakeCloudDatabase.h"
#include "VumoPlatform/idle/fake/FakeInputIdleTime.h"
#include "VumoPlatform/input/fake/FakeGlobalClickMonitor.h"
#include "VumoPlatform/screens/fake/FakeScreenSource.h"
#include "VumoServices/cloudprobe/CloudKitProbe.h"

#include <QDir>
#include <QFile>

#include <optional>
#include <string>
#include <vector>

using namespace vumo;
using namespace vumo::app;
using kit::NotchState;
using kit::RudaTab;

namespace {

// The link has to be given pill actions, but these tests look at which pill is shown and not at
// what pressing it does, so both do nothing.
struct NoPillActions final : PillActions {
    void openURL(const kit::Url&) override {}
    void pressMenuExtra(const std::string&) override {}
};

// Two screens side by side, the pointer on the second; the block over the real window controller
// with the test's scheduler, pills reaching the notches through the real link, and its lines kept in
// order.
struct DevelopmentSwitchBlockTest : RudaRig {
    // The policy and the screen list are set before the controller is built, so that it starts
    // with a notch on both screens. The second screen covers x from 1512 to 3024, which puts the
    // pointer at 2000 on it. The link comes last because it needs the finished controller.
    DevelopmentSwitchBlockTest() {
        settings.setShowOn(kit::ScreenPolicy::allScreens);
        screens.list = {platform::FakeScreenSource::plainScreen(1, {{0, 0}, {1512, 982}}),
                        platform::FakeScreenSource::plainScreen(2, {{1512, 0}, {1512, 982}})};
        screens.pointer = {2000, 500};
        controller = std::make_unique<NotchWindowController>(hubContext(), drops(), screens, factory, clicks,
                                                             [] { return std::string(); });
        hub().setApplicationServices(&calendar, &audio);
        link = std::make_unique<NotchSurfaceLink>(*controller, coordinator, pillActions, nullptr);
    }

    // The block lives in the fixture, and the returned reference holds until the next call, which
    // destroys that block. Anything a test wants the block to start with, such as the build
    // profile, has to be set before this call.
    DevelopmentSwitchBlock& make(kit::DevelopmentSwitches switches) {
        block = std::make_unique<DevelopmentSwitchBlock>(
            std::move(switches),
            DevelopmentSwitchBlock::Environment{
                *controller, hub(), screens, scheduler,
                [this](const QString& line) { lines.push_back(line); }, profile, &idle, &probe,
                [this](const platform::ScreenFacts& facts) { staged.push_back(facts); },
                [this](const QUrl& url) { opened.push_back(url); }, coordinator, *link, clock,
                [this] { ++settingsOpened; }});
        return *block;
    }
    // Dereferences without a check, so the id must belong to a screen the controller currently has
    // a notch for.
    NotchViewModel& model(std::uint32_t id) { return *controller->model(id); }
    // A folder of its own under the test's data folder, holding the given files.
    QString folderWith(const QString& name, const QStringList& files) {
        const QString path = dataFolder.filePath(QStringLiteral("seed/") + name);
        // Creates the missing parent folders too. With no files given the folder itself is still
        // there, which the empty-folder case depends on.
        QDir().mkpath(path);
        for (const QString& file : files) {
            QFile out(path + u'/' + file);
            out.open(QIODevice::WriteOnly);
            out.write("seed");
        }
        return path;
    }

    platform::FakeScreenSource screens;
    FakePanelFactory factory;
    platform::FakeGlobalClickMonitor clicks;
    std::unique_ptr<NotchWindowController> controller;
    kit::ActivityCoordinator coordinator{clock};
    NoPillActions pillActions;
    // Declared after the controller, coordinator and actions it is made from, so it is destroyed
    // before them; the block further down in turn goes before the link.
    std::unique_ptr<NotchSurfaceLink> link;
    platform::FakeInputIdleTime idle;
    platform::FakeCloudDatabase cloud;
    services::CloudKitProbe probe{"iCloud.app.tolvane.notch", cloud, clock};
    std::unique_ptr<DevelopmentSwitchBlock> block;
    QStringList lines;
    std::vector<platform::ScreenFacts> staged;
    std::vector<QUrl> opened;
    int settingsOpened = 0;
};

TEST_F(DevelopmentSwitchBlockTest, WithoutSwitchesNothingHappensNowOrLater) {
    make({}).apply();
    // Twenty seconds lie beyond the latest action tested here, the credits at 14, so a late one
    // would show up too.
    scheduler.advance(20);
    settleTray();
    EXPECT_TRUE(lines.isEmpty()) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(staged.empty());
    EXPECT_EQ(scheduler.activeCount(), 0u);
    for (const std::uint32_t id : {1u, 2u}) {
        EXPECT_EQ(model(id).state(), NotchState::closed());
        EXPECT_FALSE(model(id).isHoverPinned());
    }
    EXPECT_TRUE(hub().trayStore().items().empty());
    EXPECT_EQ(eventStore.accessRequests, 0);
}

// The value is compared exactly: a capital letter or a trailing space is enough to miss the tray
// and open the other tab. An empty value still counts as given and opens the notch.
TEST_F(DevelopmentSwitchBlockTest, OpenClicksTheNotchUnderThePointerAfterOneSecondAndOnlyTrayPicksTheTray) {
    const struct {
        const char* value;
        NotchState expected;
    } rows[] = {
        {"tray", NotchState::open(RudaTab::tray)},
        {"", NotchState::open(RudaTab::ruda)},
        {"Tray", NotchState::open(RudaTab::ruda)},
        {"tray ", NotchState::open(RudaTab::ruda)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        for (const std::uint32_t id : {1u, 2u}) {
            // The row before left the second notch open. Both are closed first, so that the check
            // just before the delay means something.
            model(id).send(kit::NotchEvent::forceClose());
        }
        make({.open = row.value}).apply();
        // Stops a hundredth of a second short, and the next step lands on the delay itself;
        // together they pin the moment from both sides.
        scheduler.advance(DevelopmentSwitchBlock::openDelay - 0.01);
        EXPECT_EQ(model(2).state(), NotchState::closed());
        scheduler.advance(0.01);
        EXPECT_EQ(model(2).state(), row.expected);
        EXPECT_EQ(model(1).state(), NotchState::closed()) << "only the notch under the pointer opens";
    }
}

// The environment's callback takes no argument, so the value cannot reach the settings window; an
// unknown pane and an empty value both open it like any other.
TEST_F(DevelopmentSwitchBlockTest, SettingsOpensTheSettingsWindowOnceAfterSixTenthsOfASecondWhateverItNames) {
    for (const char* value : {"calendar", "", "no such pane"}) {
        SCOPED_TRACE(value);
        settingsOpened = 0;
        make({.settings = value}).apply();
        scheduler.advance(DevelopmentSwitchBlock::settingsDelay - 0.01);
        EXPECT_EQ(settingsOpened, 0);
        scheduler.advance(0.01);
        EXPECT_EQ(settingsOpened, 1);
        // Runs well past the delay to show that the action does not repeat.
        scheduler.advance(20);
        EXPECT_EQ(settingsOpened, 1);
    }
}

// Pinning also sets the hover itself, without a pointer event. The hoverEnded sent afterwards
// would normally end it, so a notch that still hovers proves that the pin holds.
TEST_F(DevelopmentSwitchBlockTest, HoverPinsEveryNotchAfterTwoAndAHalfSecondsSoLeavingChangesNothing) {
    make({.hover = true}).apply();
    scheduler.advance(DevelopmentSwitchBlock::hoverDelay - 0.01);
    EXPECT_FALSE(model(1).isHovering());
    EXPECT_FALSE(model(2).isHoverPinned());
    scheduler.advance(0.01);
    for (const std::uint32_t id : {1u, 2u}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(model(id).isHoverPinned());
        EXPECT_TRUE(model(id).isHovering());
        model(id).send(kit::NotchEvent::hoverEnded());
        EXPECT_TRUE(model(id).isHovering());
    }
}

// Access was already given, so asking leads to the place where the user changes it.
TEST_F(DevelopmentSwitchBlockTest, CalendarAccessIsAskedForOnce) {
    // A reference, so the checks below read the current count; a copy would stay at its first
    // value.
    const int& asked = desktop.calendarSettingsOpened;
    make({.requestCalendar = true}).apply();
    scheduler.advance(DevelopmentSwitchBlock::calendarRequestDelay - 0.01);
    EXPECT_EQ(asked, 0);
    scheduler.advance(0.01);
    EXPECT_EQ(asked, 1);
    scheduler.advance(10);
    EXPECT_EQ(asked, 1);
}

// The delayed actions look for their notch and may find none, so each has to cope with that. The
// weather place does not depend on a screen and is fixed all the same.
TEST_F(DevelopmentSwitchBlockTest, WithoutAScreenTheSwitchesFindNoNotchAndNoStage) {
    screens.list.clear();
    // The controller keeps its notches until it is rebuilt, so emptying the list alone would leave
    // them there.
    controller->rebuild();
    ASSERT_TRUE(controller->displays().empty());
    make({.demo = true,
          .demoValue = "weather",
          .requestCalendar = true,
          .hover = true,
          .open = std::string("tray")})
        .apply();
    scheduler.advance(20);
    EXPECT_TRUE(staged.empty());
    EXPECT_EQ(hub().weatherProvider().place().name(), QStringLiteral("New Delhi"));
}

// Follows one launch along its whole timeline: screen and place at once, the sample pill after a
// second, the click at 4 and the credits at 14. The weather and credits answers are given by hand
// in between.
TEST_F(DevelopmentSwitchBlockTest,
       TheWeatherDemoStagesTheNotchedScreenFixesNewDelhiClicksAt4AndOpensTheCreditsAt14) {
    platform::ScreenFacts notched = platform::FakeScreenSource::plainScreen(2, {{1512, 0}, {1512, 982}});
    // The top inset is what makes this screen count as having a hardware notch, as the assertion
    // after the rebuild confirms.
    notched.safeAreaTopInset = 32;
    screens.list = {platform::FakeScreenSource::plainScreen(1, {{0, 0}, {1512, 982}}), notched};
    // On the first screen, away from the notched one, so a click that merely followed the pointer
    // would open the wrong notch.
    screens.pointer = {100, 500};
    controller->rebuild();
    ASSERT_TRUE(model(2).hasHardwareNotch());

    make({.demo = true, .demoValue = "weather"}).apply();
    // Checked before the scheduler moves, so staging has to happen within apply.
    ASSERT_EQ(staged.size(), 1u);
    EXPECT_EQ(staged[0], notched);
    const auto& place = hub().weatherProvider().place();
    EXPECT_FALSE(place.isCurrent());
    EXPECT_DOUBLE_EQ(place.latitude(), 28.6139);
    EXPECT_DOUBLE_EQ(place.longitude(), 77.209);
    EXPECT_EQ(place.name(), QStringLiteral("New Delhi"));

    // No event loop is running here, so events already posted are delivered by hand before the
    // pending weather request is looked for.
    QCoreApplication::sendPostedEvents();
    ASSERT_GE(weather.pendingWeather(), 1u);
    weather.answerWeather(platform::WeatherService::Weather{30, 29, QStringLiteral("Haze"),
                                                            QStringLiteral("sun.haze.fill"), true, 33, 24});
    ASSERT_EQ(weather.pendingAttribution(), 1u);
    // The address has to be there before 14 seconds have passed; without an answer, the last step
    // opens nothing.
    weather.answerAttribution(
        platform::WeatherService::Attribution{QUrl(QStringLiteral("https://weather.test/credits")), {}});

    // "weather" also names a kind: its sample pill is up on every notch before the click.
    scheduler.advance(DevelopmentSwitchBlock::demoClickDelay - 0.01);
    ASSERT_TRUE(coordinator.current().has_value());
    // Kept from before the click, to show afterwards that the first notch still has the same pill
    // while the second one has opened.
    const NotchState samplePill = NotchState::activity(*coordinator.current());
    EXPECT_EQ(coordinator.current()->kind(), kit::ActivityKind::weather);
    EXPECT_EQ(model(2).state(), samplePill);
    scheduler.advance(0.01);
    EXPECT_EQ(model(2).state(), NotchState::open(RudaTab::ruda)) << "the notched screen's, not the pointer's";
    EXPECT_EQ(model(1).state(), samplePill);

    // Both delays count from the launch, and 4 seconds have already passed: 14 - 4 - 0.01 leaves
    // 9.99 to go, and the last hundredth reaches the credits.
    scheduler.advance(DevelopmentSwitchBlock::attributionDelay - DevelopmentSwitchBlock::demoClickDelay -
                      0.01);
    EXPECT_TRUE(opened.empty());
    scheduler.advance(0.01);
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl(QStringLiteral("https://weather.test/credits"))});
}

// The two fallbacks differ: the stage takes the first screen of the list, while the click goes to
// the second, where the pointer is.
TEST_F(DevelopmentSwitchBlockTest, WithoutANotchedScreenTheDemoUsesTheMainScreenAndThePointersNotch) {
    make({.demo = true, .demoValue = "weather"}).apply();
    ASSERT_EQ(staged.size(), 1u);
    EXPECT_EQ(staged[0], screens.list.front());
    scheduler.advance(20);
    EXPECT_EQ(model(2).state(), NotchState::open(RudaTab::ruda));
    EXPECT_TRUE(opened.empty()) << "no attribution arrived, so there is nothing to open";

    SCOPED_TRACE("another demo value stages nothing");
    staged.clear();
    // A kind with a sample pill but no stage, so the list of staged screens stays empty.
    make({.demo = true, .demoValue = "battery"}).apply();
    EXPECT_TRUE(staged.empty());
}

// The sample's looks on a pill of its own: it interrupts, stays ten minutes and does nothing when
// clicked, and it is made when the launch reaches the switch.
TEST_F(DevelopmentSwitchBlockTest, ADemoValueNamingAKindShowsThatKindsSamplePillOnEveryNotchAfterOneSecond) {
    const struct {
        const char* value;
        kit::ActivityKind kind;
        kit::ActivityGlyph leading;
        std::optional<std::string> title;
        std::optional<std::string> subtitle;
        kit::ActivityTrailing trailing;
    } rows[] = {
        {"battery", kit::ActivityKind::battery, kit::glyph::SymbolTinted{"bolt.fill", kit::TintName::sage},
         "Charging", "1 hr 12 min to full", kit::trailing::Percent{0.64}},
        {"sound", kit::ActivityKind::sound, kit::glyph::Symbol{"speaker.wave.2.fill"}, "MacBook Air Speakers",
         std::nullopt, kit::trailing::Bar{0.62}},
        {"weather", kit::ActivityKind::weather, kit::glyph::Symbol{"cloud.sun.fill"}, "Weather", std::nullopt,
         kit::trailing::None{}},
        {"mirroredActivity", kit::ActivityKind::mirroredActivity,
         kit::glyph::Mirrored{"com.example.demo.liveActivity", 128.0 / 24.0}, "Live Activity", std::nullopt,
         kit::trailing::None{}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        const kit::Date launched = clock.now();
        // The sample pill outlasts the loop's short steps, so it has to be dismissed before the
        // next row. Calling showCurrent passes the now empty state on to the notches, which must
        // read closed just before the delay.
        coordinator.dismissCurrent();
        link->showCurrent();
        make({.demo = true, .demoValue = row.value}).apply();
        scheduler.advance(DevelopmentSwitchBlock::samplePillDelay - 0.01);
        EXPECT_FALSE(coordinator.current().has_value());
        EXPECT_EQ(model(1).state(), NotchState::closed());

        scheduler.advance(0.01);
        ASSERT_TRUE(coordinator.current().has_value());
        const kit::ActivityPayload& shown = *coordinator.current();
        EXPECT_EQ(shown.kind(), row.kind);
        EXPECT_EQ(shown.priority(), kit::ActivityPriority::interrupt);
        EXPECT_EQ(shown.dedupeKey(), row.value) << "the kind's name";
        EXPECT_EQ(shown.leading(), row.leading);
        EXPECT_EQ(shown.title(), row.title);
        EXPECT_EQ(shown.subtitle(), row.subtitle);
        EXPECT_EQ(shown.trailing(), row.trailing);
        EXPECT_EQ(shown.duration(), DevelopmentSwitchBlock::samplePillDuration);
        EXPECT_FALSE(shown.interaction().has_value());
        EXPECT_EQ(shown.createdAt(), launched);
        for (const std::uint32_t id : {1u, 2u}) {
            EXPECT_EQ(model(id).state(), NotchState::activity(shown)) << id;
        }
    }
}

// Names are matched exactly, with case and spaces counting. The number of active timers is checked
// straight after apply, so an unknown name must not even schedule an action that would later do
// nothing.
TEST_F(DevelopmentSwitchBlockTest, ADemoValueNamingNoKindShowsNoPill) {
    for (const char* value : {"", "Battery", "battery ", "demo", "airpods"}) {
        SCOPED_TRACE(value);
        make({.demo = true, .demoValue = value}).apply();
        EXPECT_EQ(scheduler.activeCount(), 0u);
        scheduler.advance(5);
        EXPECT_FALSE(coordinator.current().has_value());
        EXPECT_EQ(model(2).state(), NotchState::closed());
    }
}

// The first line is written during apply, the second by a timer that reads the idle time afresh.
// Numbers keep as many digits as they need: 3 is written as 3.0, and 0.1 + 0.2 as
// 0.30000000000000004. A missing reading becomes "unavailable". The hint about 1.5 is fixed text
// and stays even when the value has dropped to 0.001.
TEST_F(DevelopmentSwitchBlockTest, TheIdleProbeWritesTheSecondsNowAndAgainAfterOneAndAHalf) {
    const struct {
        bool sandboxed;
        std::optional<double> first;
        std::optional<double> second;
        const char* firstLine;
        const char* secondLine;
    } rows[] = {
        {false, 12.25, 13.75, "idle probe: sandboxed=false secondsSinceInput=12.25",
         "idle probe: again=13.75 (should have moved by ~1.5)"},
        {true, 3, 0.001, "idle probe: sandboxed=true secondsSinceInput=3.0",
         "idle probe: again=0.001 (should have moved by ~1.5)"},
        {false, 0.1 + 0.2, std::nullopt, "idle probe: sandboxed=false secondsSinceInput=0.30000000000000004",
         "idle probe: again=unavailable (should have moved by ~1.5)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.firstLine);
        lines.clear();
        profile = services::BuildProfile(row.sandboxed);
        idle.seconds = row.first;
        make({.idleProbe = true}).apply();
        EXPECT_EQ(lines, QStringList{row.firstLine});
        // Changed between the two readings, so a second line built from the first value would not
        // match.
        idle.seconds = row.second;
        scheduler.advance(DevelopmentSwitchBlock::idleProbeDelay - 0.01);
        EXPECT_EQ(lines.size(), 1);
        scheduler.advance(0.01);
        EXPECT_EQ(lines, (QStringList{row.firstLine, row.secondLine}));
    }
}

// The line is there right after apply, with no time passed on the scheduler. The reason appears
// twice because summary and detail are joined, and here both say the same.
TEST_F(DevelopmentSwitchBlockTest, TheCloudProbeWritesItsSummaryAndDetail) {
    cloud.accountAnswer = std::int64_t{platform::CloudDatabase::noAccount};
    make({.cloudDatabaseProbe = true}).apply();
    EXPECT_EQ(lines,
              QStringList{QStringLiteral(
                  "cloud database: \u274C PostgreSQL mirror unreachable \u2014 cloud database account is no "
                  "account \u2014 cloud database account is no account")});
    EXPECT_EQ(cloud.containers, std::vector<std::string>{"iCloud.app.tolvane.notch"});
}

// Separate passes read the same value, so one path can arrive more than once. For the folder with
// two entries the count is 2 + 1 + 1 = 4, for the empty one 0 + 1 + 1 = 2, and for two files 2 + 2
// = 4. With one real and one missing file just the real one arrives, twice, though the store's
// line says 2. Empty pieces between colons are dropped.
TEST_F(DevelopmentSwitchBlockTest, TheSeedingPassesCopyWhatTheirValueNamesAndCountIt) {
    // One of the two names starts with a dot, so the expected count of 2 also shows that hidden
    // entries are copied.
    const QString two =
        folderWith(QStringLiteral("two"), {QStringLiteral("a.txt"), QStringLiteral(".hidden")});
    const QString empty = folderWith(QStringLiteral("empty"), {});
    const QString a = file(QStringLiteral("a.pdf"));
    const QString b = file(QStringLiteral("b.png"));
    const struct {
        const char* name;
        QString value;
        QStringList launchLines;
        QString storeLine;
        std::size_t items;
    } rows[] = {
        // The folder's two entries, then the folder itself twice.
        {"a folder", two, {"seeded tray with 2 item(s)", "seeded 1 tray item(s)"}, "seeded tray: 1 files", 4},
        {"an empty folder", empty, {"seeded 1 tray item(s)"}, "seeded tray: 1 files", 2},
        {"two files", a + u':' + b, {"seeded 2 tray item(s)"}, "seeded tray: 2 files", 4},
        // The store's line counts the paths, the others what arrived.
        {"empty pieces and a missing file",
         QStringLiteral("::") + a + QStringLiteral("::") + dataFolder.filePath(QStringLiteral("gone")) + u':',
         {"seeded 1 tray item(s)"},
         "seeded tray: 2 files",
         2},
        // Not the working folder.
        {"nothing", QString(), {"seeded 0 tray item(s)"}, "seeded tray: 0 files", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // All rows share one tray. It is emptied and left to settle before the lines are cleared,
        // so nothing from the row before can reach the next comparison.
        hub().trayStore().removeAll();
        settleTray();
        lines.clear();

        make({.seedTray = row.value.toStdString()}).apply();
        settleTray();
        EXPECT_EQ(lines, row.launchLines);
        // This pass is not part of apply: its line must be absent in the comparison above and
        // appear only after this call.
        block->seedTrayAfterStoreOpened();
        settleTray();
        EXPECT_EQ(lines, row.launchLines + QStringList{row.storeLine});

        EXPECT_EQ(hub().trayItems().size(), row.items);
    }
}

// One file gives two items, the entry itself and the folder. Their stored paths must lie under the
// tray's own folder, and the source file must still be there, so seeding neither moves files nor
// refers to them in place.
TEST_F(DevelopmentSwitchBlockTest, SeedingCopiesAndKeepsTheOriginals) {
    const QString folder = folderWith(QStringLiteral("kept"), {QStringLiteral("one.txt")});
    make({.seedTray = folder.toStdString()}).apply();
    settleTray();
    ASSERT_EQ(hub().trayStore().items().size(), 2u);
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/one.txt")));
    for (const auto& item : hub().trayStore().items()) {
        EXPECT_TRUE(QFileInfo::exists(item.storedPath)) << item.storedPath.toStdString();
        EXPECT_TRUE(item.storedPath.startsWith(dataFolder.filePath(QStringLiteral("Tray/"))));
    }
}

TEST_F(DevelopmentSwitchBlockTest, ActionsStillWaitingWhenTheBlockGoesDoNothing) {
    idle.seconds = 1;
    make(
        {.demo = true, .demoValue = "battery", .idleProbe = true, .hover = true, .open = std::string("tray")})
        .apply();
    // The block goes before any delay has passed, while the scheduler lives on in the fixture.
    // Actions that reached back into the block would now touch a destroyed object. The idle
    // probe's first line was already written by apply, so the lines are cleared before time moves
    // on.
    block.reset();
    lines.clear();
    scheduler.advance(20);
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(model(2).state(), NotchState::closed());
    EXPECT_FALSE(model(1).isHoverPinned());
}

// Being present is what counts: "0" for the idle probe and "no" for hover still switch them on,
// and an empty VUMO_NO_BT does too. For switches with a value, the text is kept as it is, so an
// empty VUMO_OPEN becomes an empty string and not a missing one. VUMO_DEMO fills two fields, the
// flag and its value.
TEST(DevelopmentSwitches, AVariableCountsAsSetWhateverItsValueAndValuesAreKept) {
    const std::map<std::string, std::string> environment = {
        {"VUMO_NO_BT", ""}, {"VUMO_DEMO", "weather"}, {"VUMO_IDLE_PROBE", "0"},   {"VUMO_SEED_TRAY", "/a:/b"},
        {"VUMO_OPEN", ""},  {"VUMO_HOVER", "no"},     {"VUMO_SETTINGS", "sound"},
    };
    const auto read = [](const std::map<std::string, std::string>& environment) {
        // Reading goes through a lookup function that returns nothing for an unset name, so the
        // test can use a map and leave the real environment of the process alone.
        return kit::DevelopmentSwitches::read([&](const char* name) -> std::optional<std::string> {
            const auto found = environment.find(name);
            return found == environment.end() ? std::nullopt : std::optional(found->second);
        });
    };
    const auto switches = read(environment);
    EXPECT_EQ(switches, (kit::DevelopmentSwitches{.noBluetooth = true,
                                                  .demo = true,
                                                  .demoValue = "weather",
                                                  .idleProbe = true,
                                                  .seedTray = std::string("/a:/b"),
                                                  .settings = std::string("sound"),
                                                  .hover = true,
                                                  .open = std::string()}));
    // The database probe answers to its own name and to the one it had first.
    for (const char* name : {"VUMO_CLOUD_DATABASE_PROBE", "VUMO_CLOUDKIT_PROBE"}) {
        EXPECT_TRUE(read({{name, "1"}}).cloudDatabaseProbe) << name;
    }
}

} // namespace
