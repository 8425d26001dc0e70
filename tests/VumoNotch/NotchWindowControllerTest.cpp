/*
 * Drives the notch window controller through a fake screen list, a fake panel factory, a fake
 * click monitor and a manual scheduler, so that panels and waiting times stay under the test's
 * control. A test sets the screens with start(), which builds the controller, and then moves the
 * pointer, sends notch events or changes the screens. A screen change waits for scheduler time, so
 * tests advance the clock before they look at the panels again. The later tests poll a fake
 * clipboard through the hub and check that its shared lists change, and are announced, at the
 * right moments.
 */
#include "NotchSurfaceFixture.h"

#include "VumoKit/ActivitySamples.h"
#include "VumoNotch/desk/clipboard/ClipboardPoll.h"

#include "VumoNotch/core/surface/NotchWindowController.h"
#include "VumoNotch/core/surface/fake/FakePanelFactory.h"
#include "VumoNotch/shell/diagnostics/GeometryReport.h"
#include "VumoPlatform/input/fake/FakeGlobalClickMonitor.h"
#include "VumoPlatform/screens/fake/FakeScreenSource.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QWindow>

#include <QtGlobal>

#include <algorithm>
#include <optional>
#include <string>

using namespace vumo;
using namespace vumo::app;
using kit::NotchEvent;
using kit::NotchState;
using kit::RudaTab;

namespace {

// A 1512 × 982 screen with a 188 × 32 camera housing between two menu-bar areas.
platform::ScreenFacts notchedFacts(std::uint32_t id) {
    platform::ScreenFacts screen = platform::FakeScreenSource::plainScreen(id, {{0, 0}, {1512, 982}});
    screen.safeAreaTopInset = 32;
    // The gap between the two areas is the housing: 850 - 662 = 188 wide. Both start at y 950 with
    // height 32 and so end at 982, the top edge, because y grows upwards here.
    screen.auxiliaryTopLeftArea = kit::Rect{{0, 950}, {662, 32}};
    screen.auxiliaryTopRightArea = kit::Rect{{850, 950}, {662, 32}};
    screen.backingScaleFactor = 2;
    screen.maximumFramesPerSecond = 120;
    return screen;
}

// Screens without a housing. The second lies to the right of the first and spans x 1512 to 3432,
// so a pointer at x 2000 is over it and its centre is at 2472.
const platform::ScreenFacts mainScreen = platform::FakeScreenSource::plainScreen(1, {{0, 0}, {1512, 982}});
const platform::ScreenFacts sideScreen =
    platform::FakeScreenSource::plainScreen(2, {{1512, 0}, {1920, 1080}});

struct NotchWindowControllerTest : NotchSurfaceFixture {
    // Fills the screen list first, because the constructor already builds the panels from it. When
    // a test calls this again, the new controller is built before the old one is destroyed.
    void start(std::vector<platform::ScreenFacts> list, const kit::DevelopmentSwitches& switches = {}) {
        screens.list = std::move(list);
        controller = std::make_unique<NotchWindowController>(
            hubContext(), drops(), screens, factory, clicks, [] { return std::string("Mac15,12"); },
            switches);
    }
    RecordingPanelWindow& windowOf(std::uint32_t id) {
        return static_cast<RecordingPanelWindow&>(controller->panel(id)->window());
    }
    long frameSettings(std::uint32_t id) {
        const auto& calls = windowOf(id).calls;
        return std::count(calls.begin(), calls.end(), "setFrame");
    }

    // These fakes stand before the controller because members are destroyed in reverse order: the
    // controller goes while what it was given still exists.
    platform::FakeScreenSource screens;
    FakePanelFactory factory;
    platform::FakeGlobalClickMonitor clicks;
    std::unique_ptr<NotchWindowController> controller;
};

} // namespace

TEST_F(NotchWindowControllerTest, BuildsAShownPanelPerScreenBeforeItReturns) {
    start({mainScreen, sideScreen});
    EXPECT_EQ(controller->displays(), (std::vector<std::uint32_t>{1, 2}));

    NotchViewModel& model = *controller->model(1);
    EXPECT_EQ(model.geometry().notchSize, (kit::Size{184, 8}));
    EXPECT_FALSE(model.layout().placements.empty());
    EXPECT_EQ(model.panel(), controller->panel(1));
    // The closed notch's canvas, centred on the notch and hanging from the top.
    EXPECT_EQ(windowOf(1).frame, (kit::Rect{{652, 968}, {208, 14}}));
    // The frame is in screen coordinates, x 756 - 104 = 652 and y 982 - 14 = 968, while the
    // interactive rectangle is in the window's own, so it starts at zero.
    EXPECT_EQ(windowOf(1).interactiveRect, (kit::Rect{{0, 0}, {208, 14}}));
    EXPECT_TRUE(windowOf(1).visible);
    // The centre is 1512 + 1920 / 2 = 2472, less half of 208; the bottom edge is 1080 - 14 = 1066.
    EXPECT_EQ(windowOf(2).frame, (kit::Rect{{2472 - 104, 1066}, {208, 14}}));

    // The interactive rectangle follows every change of the notch.
    model.send(NotchEvent::click());
    EXPECT_EQ(windowOf(1).interactiveRect.size, model.currentCanvasSize());
}

TEST_F(NotchWindowControllerTest, BurstsOfScreenChangesGiveOneRebuildAfterTheLast) {
    start({mainScreen});
    NotchViewModel& first = *controller->model(1);
    first.send(NotchEvent::click());
    // Read after the click, so that frames set while opening are not counted as part of the
    // rebuild.
    const long framesBefore = frameSettings(1);

    screens.change({mainScreen, sideScreen}, 2);
    scheduler.advance(0.2);
    screens.change({mainScreen, sideScreen}, 1); // restarts the wait
    scheduler.advance(0.2);
    // This is 0.4 s after the first change but only 0.2 s after the last, so the 0.25 s wait is
    // still running and the second screen has no panel.
    EXPECT_EQ(controller->displays().size(), 1u);
    scheduler.advance(0.05);
    EXPECT_EQ(controller->displays(), (std::vector<std::uint32_t>{1, 2}));
    // The rebuild also sets the frame of a panel that stays, but once for the whole burst. The
    // further second below shows that no earlier wait is left to fire.
    EXPECT_EQ(frameSettings(1), framesBefore + 1);
    scheduler.advance(1);
    EXPECT_EQ(frameSettings(1), framesBefore + 1);

    // The first screen's notch kept its state and its model.
    EXPECT_EQ(controller->model(1), &first);
    EXPECT_EQ(first.state(), NotchState::open(RudaTab::ruda));
}

TEST_F(NotchWindowControllerTest, ADetachedScreenLosesItsPanelAndModel) {
    start({mainScreen, sideScreen});
    screens.pointer = {2000, 500};
    ASSERT_EQ(controller->activeModel(), controller->model(2));

    screens.change({mainScreen});
    scheduler.advance(0.25);
    EXPECT_EQ(controller->displays(), (std::vector<std::uint32_t>{1}));
    // Ordered out before it went.
    const auto& journal = factory.journal;
    EXPECT_NE(std::find(journal.begin(), journal.end(), "panel 1 orderOut"), journal.end());
    EXPECT_EQ(controller->model(2), nullptr);
    // The pointer at x 2000 is now on no screen, so the choice falls back to the remaining model.
    EXPECT_EQ(controller->activeModel(), controller->model(1));
}

// The screen keeps number 1 and only its facts change, so the controller must reuse the window,
// the model and the open state instead of making new ones.
TEST_F(NotchWindowControllerTest, AChangedScreenMovesItsPanelAndKeepsItsState) {
    start({mainScreen});
    NotchViewModel& model = *controller->model(1);
    model.send(NotchEvent::click());

    screens.change({platform::FakeScreenSource::plainScreen(1, {{0, 0}, {1920, 1200}})});
    scheduler.advance(0.25);
    EXPECT_EQ(&model, controller->model(1));
    EXPECT_EQ(model.state(), NotchState::open(RudaTab::ruda));
    EXPECT_EQ(model.geometry().screenFrame, (kit::Rect{{0, 0}, {1920, 1200}}));
    NotchPanel& panel = *controller->panel(1);
    EXPECT_EQ(panel.drawnCanvas(), panel.currentCanvas());
    EXPECT_EQ(windowOf(1).frame, NotchPanel::frameFor(panel.currentCanvas(), model.geometry().screenFrame,
                                                      model.geometry().notchCenterX()));
    EXPECT_EQ(windowOf(1).frame.maxY(), 1200);
    EXPECT_EQ(factory.windows.size(), 1u);
}

TEST_F(NotchWindowControllerTest, TheScreenPolicyChoosesTheScreens) {
    const platform::ScreenFacts notched = notchedFacts(3);
    const platform::ScreenFacts noNumber =
        platform::FakeScreenSource::plainScreen(0, {{-800, 0}, {800, 600}});
    struct Case {
        kit::ScreenPolicy policy;
        // Whether a screen without a housing may get a synthetic notch.
        bool handler;
        std::vector<std::uint32_t> displays;
    };
    const std::vector<Case> cases = {
        {kit::ScreenPolicy::allScreens, true, {1, 3}}, // a screen without a number never gets one
        {kit::ScreenPolicy::allScreens, false, {3}},
        {kit::ScreenPolicy::notchedOnly, true, {3}},
        {kit::ScreenPolicy::primaryOnly, true, {1}},
    };
    for (const auto& c : cases) {
        // Set before start(), because the controller picks its screens while it is being built and
        // a later change waits for a rebuild.
        settings.setShowOn(c.policy);
        settings.setHandlerEnabled(c.handler);
        start({mainScreen, notched, noNumber});
        EXPECT_EQ(controller->displays(), c.displays) << kit::rawValue(c.policy) << " " << c.handler;
    }

    // Without eligible screens: nothing at all.
    settings.setShowOn(kit::ScreenPolicy::notchedOnly);
    // The main screen has no housing, so this policy leaves no display. The calls below must then
    // work with no panel: an empty report without a heading, a click that does nothing and an
    // Escape left untaken.
    start({mainScreen});
    EXPECT_TRUE(controller->displays().empty());
    EXPECT_EQ(controller->activeModel(), nullptr);
    EXPECT_EQ(geometryReport(*controller), "");
    controller->handleOutsideClick();
    EXPECT_FALSE(controller->handleEscape(nullptr));

    // A changed policy takes effect at the next rebuild.
    settings.setShowOn(kit::ScreenPolicy::allScreens);
    // The handler is still enabled from the last table row, so the plain screen qualifies again
    // under the new policy.
    controller->rebuild();
    EXPECT_EQ(controller->displays(), (std::vector<std::uint32_t>{1}));
}

TEST_F(NotchWindowControllerTest, ANarrowScreenGetsAPanelAsWideAsItself) {
    start({platform::FakeScreenSource::plainScreen(1, {{0, 0}, {400, 300}})});
    NotchViewModel& model = *controller->model(1);
    model.send(NotchEvent::click());
    // Guards the premise: if the open canvas fitted into 400, the width check below would prove
    // nothing.
    ASSERT_GT(model.currentCanvasSize().width, 400);
    EXPECT_EQ(windowOf(1).frame.width(), 400);
    EXPECT_EQ(windowOf(1).frame.midX(), model.geometry().notchCenterX());
}

TEST_F(NotchWindowControllerTest, GeometryReportDescribesEveryDisplay) {
    // The fractions bring out the number formats: 1280.5 prints as 1280, while the centre 1512 +
    // 640.25 = 2152.25 keeps both decimals and the origin is 2152.25 - 92 = 2060.25.
    platform::ScreenFacts side = platform::FakeScreenSource::plainScreen(7, {{1512, 0}, {1280.5, 800}});
    // For this display the menu-bar height is the space the visible frame leaves at the top: 800 -
    // 775.5 = 24.5.
    side.visibleFrame = {{1512, 0}, {1280.5, 775.5}};
    side.backingScaleFactor = 1.25;
    side.maximumFramesPerSecond = 60;
    start({notchedFacts(1), side});
    EXPECT_EQ(geometryReport(*controller), "display 1  1512×982\n"
                                           "  notch    188.0 × 32.0 (hardware)\n"
                                           "  origin   x=662.0  centreX=756.0\n"
                                           "  menuBar  32.0   scale 2.0   120Hz\n"
                                           "display 7  1280×800\n"
                                           "  notch    184.0 × 8.0 (synthetic handler)\n"
                                           "  origin   x=2060.25  centreX=2152.25\n"
                                           "  menuBar  24.5   scale 1.25   60Hz");
}

TEST_F(NotchWindowControllerTest, AClickOutsideClosesEveryOpenNotchItIsNotOver) {
    start({mainScreen, sideScreen});
    NotchViewModel& first = *controller->model(1);
    NotchViewModel& second = *controller->model(2);
    first.send(NotchEvent::click());
    second.send(NotchEvent::activityArrived(
        kit::samplePayload("pill", kit::ActivityKind::sound, kit::ActivityPriority::interrupt)));

    screens.pointer = {windowOf(1).frame.midX(), windowOf(1).frame.maxY() - 5}; // inside the open drawer
    controller->handleOutsideClick();
    EXPECT_TRUE(first.state().isOpen());

    screens.pointer = {100, 100};
    // Goes through the monitor's handler, unlike the direct call above, which proves that the
    // controller is connected to it.
    clicks.click();
    EXPECT_EQ(first.state(), NotchState::closed());
    EXPECT_EQ(second.state().tag(), NotchState::Tag::activity); // only open notches close
}

TEST_F(NotchWindowControllerTest, WithTheDemoSwitchAClickElsewhereLeavesTheNotchOpen) {
    start({mainScreen}, kit::DevelopmentSwitches{.demo = true});
    NotchViewModel& model = *controller->model(1);
    model.send(NotchEvent::click());
    screens.pointer = {100, 100};
    clicks.click();
    EXPECT_TRUE(model.state().isOpen());
}

TEST_F(NotchWindowControllerTest, EscapeWorksOnlyInANotchWindow) {
    start({mainScreen, sideScreen});
    NotchViewModel& first = *controller->model(1);
    NotchViewModel& second = *controller->model(2);
    RecordingPanelWindow elsewhere; // any other window of the application

    // The result tells whether the key was used: a notch window with nothing open lets it pass on.
    EXPECT_FALSE(controller->handleEscape(&windowOf(1))); // nothing open
    first.send(NotchEvent::click());
    second.send(NotchEvent::click());
    EXPECT_FALSE(controller->handleEscape(nullptr));
    EXPECT_FALSE(controller->handleEscape(&elsewhere));
    EXPECT_TRUE(first.state().isOpen());

    // A text field first gives up the keyboard; the next Escape closes. One Escape treats both notches.
    windowOf(1).textFocus = true;
    EXPECT_TRUE(controller->handleEscape(&windowOf(1)));
    EXPECT_TRUE(first.state().isOpen());
    // The second window has no text focus, so the same key press closes its notch at once, though
    // it was aimed at the first.
    EXPECT_EQ(second.state(), NotchState::closed());
    EXPECT_TRUE(controller->handleEscape(&windowOf(1)));
    EXPECT_EQ(first.state(), NotchState::closed());
}

TEST_F(NotchWindowControllerTest, EscapeKeyPressesAreTakenOnlyFromNotchWindows) {
    start({mainScreen});
    QWindow notchWindow;
    QWindow settingsWindow;
    // Ties a real QWindow to the fake panel, so that the controller can recognise the target of a
    // key event as a notch window.
    factory.windows[0]->keyWindow = &notchWindow;
    NotchViewModel& model = *controller->model(1);
    model.send(NotchEvent::click());

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&settingsWindow, &escape);
    EXPECT_TRUE(model.state().isOpen());
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(&notchWindow, &other);
    EXPECT_TRUE(model.state().isOpen());
    QCoreApplication::sendEvent(&notchWindow, &escape);
    EXPECT_EQ(model.state(), NotchState::closed());

    controller.reset();
    EXPECT_FALSE(clicks.handler); // the click monitor goes with the controller
}

TEST_F(NotchWindowControllerTest, EveryModelIsConfiguredAlsoWhenAScreenArrivesLater) {
    start({mainScreen});
    std::vector<NotchViewModel*> configured;
    // Setting the function runs it at once for the models that exist, and it must then be kept for
    // later ones. The final list holds the first model once, so a rebuild does not configure it
    // again.
    controller->setModelConfiguration([&](NotchViewModel& model) { configured.push_back(&model); });
    EXPECT_EQ(configured, (std::vector<NotchViewModel*>{controller->model(1)}));
    screens.change({mainScreen, sideScreen});
    scheduler.advance(0.25);
    EXPECT_EQ(configured, (std::vector<NotchViewModel*>{controller->model(1), controller->model(2)}));
}

TEST_F(NotchWindowControllerTest, ActiveModelIsTheOneUnderThePointer) {
    start({mainScreen, sideScreen});
    screens.pointer = {2000, 10};
    EXPECT_EQ(controller->activeModel(), controller->model(2));
    // Left of both screens: the first model is returned, not null.
    screens.pointer = {-50, 10};
    EXPECT_EQ(controller->activeModel(), controller->model(1));
}

namespace {

using Content = platform::FakeGeneralPasteboard::Content;

// Content is filled by position: types first, text third and an image last, as the picture copied
// further down shows. Other types can be passed to mark a copy, for example as concealed.
Content text(const QString& text, QStringList types = {QStringLiteral("text/plain")}) {
    return {std::move(types), {}, text, {}};
}

// The Desk's clipboard history and quick-launch apps, as the application's tick polls them.
struct SharedListsTest : NotchWindowControllerTest {
    SharedListsTest() { start({mainScreen, sideScreen}); }

    void poll(int maxItems = 40, bool persists = false) {
        pollClipboard(hub().clipboardService(), true, maxItems, persists);
    }
    // Polls after each copy, because a poll sees only what the clipboard holds at that moment: two
    // copies with one poll would record the second alone.
    void copyAndPoll(const QString& copied) {
        pasteboard.copy(text(copied));
        poll();
    }
    // The texts of the clips every screen's widget shows.
    std::vector<QString> texts() {
        std::vector<QString> all;
        for (const auto& clip : hub().clips()) {
            all.push_back(clip.text);
        }
        return all;
    }
    // From now on, counts how often the hub tells of a new list.
    void watch() {
        // Made on demand, so that notices from a test's preparations are not counted. Both spies
        // are null until then.
        clipSpy = std::make_unique<QSignalSpy>(&hub(), &RudaHub::clipsChanged);
        appSpy = std::make_unique<QSignalSpy>(&hub(), &RudaHub::quickAppsChanged);
    }

    std::unique_ptr<QSignalSpy> clipSpy;
    std::unique_ptr<QSignalSpy> appSpy;
};

} // namespace

TEST_F(SharedListsTest, EveryRecordedCopyIsTold) {
    // The steps run on one hub in this order, each starting from the list the last one left. A
    // repeated text moves to the front rather than appearing twice: from c, b, copying b gives b,
    // c.
    const struct {
        const char* what;
        std::vector<Content> copies;
        bool enabled;
        std::vector<QString> expected;
        bool pushed;
    } steps[] = {
        {"copies while the history is off are not even read", {text("a"), text("b")}, false, {}, false},
        {"switched on: what the clipboard holds now, once", {}, true, {"b"}, true},
        {"nothing copied since", {}, true, {"b"}, false},
        {"a new copy", {text("c")}, true, {"c", "b"}, true},
        {"the same text again, under a new id", {text("c")}, true, {"c", "b"}, true},
        {"a concealed copy",
         {text("hunter2", {"text/plain", services::ClipboardService::concealedTypes[0]})},
         true,
         {"c", "b"},
         false},
        {"an earlier text copied again", {text("b")}, true, {"b", "c"}, true},
        {"a copy while off again", {text("d")}, false, {"b", "c"}, false},
    };
    watch();
    int expectedNotices = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const auto newestBefore =
            hub().clips().empty() ? std::nullopt : std::optional(hub().clips().front().id);
        const int readsBefore = pasteboard.contentReads();
        for (const auto& copy : step.copies) {
            pasteboard.copy(copy);
        }
        pollClipboard(hub().clipboardService(), step.enabled, 40, false);

        // The list alone could not show a read whose result was thrown away; the read counter
        // does.
        if (!step.enabled) {
            EXPECT_EQ(pasteboard.contentReads(), readsBefore);
        }
        EXPECT_EQ(texts(), step.expected);
        if (step.pushed) {
            // The texts can stay equal, as when c is copied twice, so the id is what proves that a
            // new clip was recorded.
            EXPECT_NE(hub().clips().front().id, newestBefore);
            ++expectedNotices;
        }
        EXPECT_EQ(clipSpy->count(), expectedNotices);
    }
}

TEST_F(SharedListsTest, TheHistorySettingsTakeEffectAtTheNextCopy) {
    for (const char* copied : {"1", "2", "3"}) {
        copyAndPoll(copied);
    }
    const QString store = hub().clipboardService().storePath();

    // Nothing was copied since the last poll, so the smaller limit and the wish to save are not
    // applied yet: three clips stay and no file appears.
    poll(2, true);
    EXPECT_EQ(texts(), (std::vector<QString>{"3", "2", "1"}));
    EXPECT_FALSE(QFile::exists(store));

    pasteboard.copy(text("4"));
    // The new clip makes four, and the limit of 2 keeps the newest two; the same poll writes the
    // file.
    poll(2, true);
    EXPECT_EQ(texts(), (std::vector<QString>{"4", "3"}));
    EXPECT_TRUE(QFile::exists(store));
}

TEST_F(SharedListsTest, ChangesOutsideThePollAreTold) {
    copyAndPoll("a");
    copyAndPoll("b");
    watch();

    hub().clipboardService().remove(hub().clips().back());
    EXPECT_EQ(texts(), std::vector<QString>{"b"});
    EXPECT_EQ(clipSpy->count(), 1);

    // A picture is recorded once its file is written, after the poll that saw it.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::green);
    pasteboard.copy({{QStringLiteral("image/png")}, {}, {}, picture});
    poll();
    EXPECT_EQ(texts(), std::vector<QString>{"b"});
    // Two steps are needed: the first runs the waiting image work, the second delivers the posted
    // result. The clip then appears under the text Image.
    clipboardImages.runPending();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(texts(), (std::vector<QString>{"Image", "b"}));
    EXPECT_EQ(clipSpy->count(), 2);

    const services::QuickApp editor{kit::Uuid::random(), "org.example.Editor", "Editor", std::nullopt};
    hub().quickAppsService().add(editor);
    EXPECT_EQ(hub().quickApps(), std::vector{editor});
    EXPECT_EQ(appSpy->count(), 1);
    EXPECT_EQ(clipSpy->count(), 2);
}

TEST_F(NotchWindowControllerTest, TheListsOfTheLastLaunchAreReadBack) {
    const services::QuickApp editor{kit::Uuid::random(), "org.example.Editor", "Editor", std::nullopt};
    start({mainScreen});
    // The list must be stored by this call itself, since nothing else runs before the second hub
    // reads the same data folder.
    hub().quickAppsService().add(editor);

    // The next launch, from the saved list.
    RudaHub next(hubEnvironment(settings, clock, scheduler, dataFolder.path()));
    EXPECT_EQ(next.quickApps(), std::vector{editor});
}
