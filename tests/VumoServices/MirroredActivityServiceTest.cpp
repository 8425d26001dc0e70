/*
 * Drives the mirrored activity service by hand against fake accessibility, screen capture,
 * scheduler and queue objects, so time moves and callbacks run at moments the tests pick.
 * Discovery goes from a fake menu bar tree through a refresh to events, which events() collects
 * after the Qt event loop has run. Capture takes a longer path: a content request is answered, a
 * stream is created and its start completed, then frames cross the capture queue and the event
 * loop before onFrame sees them. A test that skips one of these pumps sees nothing, so the order
 * of advance, settleCapture, runPending and processEvents matters. The last test runs the same
 * service on the Linux implementations instead.
 */
#include "VumoServices/mirrored/MirroredActivityService.h"
#include "VumoPlatform/accessibility/fake/FakeAccessibilityApi.h"
#include "VumoPlatform/accessibility/linux/LinuxAccessibilityApi.h"
#include "VumoPlatform/runtime/fake/ManualScheduler.h"
#include "VumoPlatform/runtime/fake/ManualSerialQueue.h"
#include "VumoPlatform/screencapture/fake/FakeScreenCapture.h"
#include "VumoPlatform/screencapture/linux/LinuxScreenCapture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace vumo;
using namespace vumo::platform;
using services::MirroredActivity;
using services::MirroredActivityAppeared;
using services::MirroredActivityChanged;
using services::MirroredActivityDisappeared;
using services::MirroredActivityEvent;
using services::MirroredActivityService;

namespace {

// The constructor registers the host under this process id, and tests pass the same id to notify
// so that the notification reaches the host's observer.
constexpr std::int32_t hostPid = 4242;

// Builds one menu bar item from the four attributes these tests vary. A description of nullopt
// leaves AXDescription unset, which is a different input from an empty string, though both are
// expected to give the name "Live Activity".
std::shared_ptr<FakeAccessibilityElement> item(const std::string& identifier,
                                               std::optional<std::string> description, kit::Rect frame) {
    auto e = std::make_shared<FakeAccessibilityElement>();
    e->set("AXIdentifier", identifier);
    if (description) {
        e->set("AXDescription", *description);
    }
    e->set("AXPosition", frame.origin);
    e->set("AXSize", frame.size);
    return e;
}

kit::Rect rect(double x, double y, double w, double h) {
    return {{x, y}, {w, h}};
}

// Builds the expected activity. Its identifier is the bundle plus the suffix, so "com.a" gives
// "com.a.liveActivity", the same text item() receives as AXIdentifier.
MirroredActivity activity(const std::string& bundle, const std::string& name, kit::Rect frame) {
    return {bundle + ".liveActivity", bundle, name, frame};
}

class MirroredActivityServiceTest : public ::testing::Test {
protected:
    MirroredActivityServiceTest() {
        // The raw pointer is taken before the queue moves into the service, because the tests
        // still have to run its pending work. It must not be used once the service is gone.
        auto queue = std::make_unique<ManualSerialQueue>();
        captureQueue = queue.get();
        service =
            std::make_unique<MirroredActivityService>(accessibility, capture, scheduler, std::move(queue));
        launchHost(hostPid);
    }

    // Puts a host with an empty menu bar in place, also in the middle of a test to play a restart.
    // The bar is a new object each time, so items set earlier are lost and setItems has to be
    // called after this, not before.
    void launchHost(std::int32_t pid) {
        // An unrelated application comes first in the list, so taking simply the first entry would
        // pick the wrong process.
        accessibility.runningApplications = {{"com.example.other", 1}, {"com.apple.controlcenter", pid}};
        auto app = std::make_shared<FakeAccessibilityElement>();
        bar = std::make_shared<FakeAccessibilityElement>();
        app->set("AXExtrasMenuBar", AccessibilityElementRef(bar));
        accessibility.applicationElements = {{pid, app}};
        setItems({});
    }
    void setItems(std::vector<std::shared_ptr<FakeAccessibilityElement>> items) {
        // A vector of fake elements does not convert to a vector of element references, so the
        // children are copied one by one into the type used for the attribute.
        std::vector<AccessibilityElementRef> children(items.begin(), items.end());
        bar->set("AXChildren", children);
    }
    // Draining empties the list, so each call returns just what happened since the previous call.
    // The event loop runs first because results may still be waiting there.
    std::vector<MirroredActivityEvent> events() {
        QCoreApplication::processEvents();
        return service->events().drain();
    }
    // Lets every asynchronous capture step finish: content requests answered, results applied.
    void settleCapture(const std::optional<std::vector<CaptureDisplay>>& displays) {
        // Within a round the answers come before the event loop, so what an answer posts is
        // handled at once, and a request made while handling it is answered in the next round.
        // Passing nullopt answers that the content could not be had.
        for (int i = 0; i < 4; ++i) {
            capture.answerAllContentRequests(displays);
            QCoreApplication::processEvents();
        }
    }
    // The mode is twice as wide in its first number as in its second, 3024 to 1512, so a 40 by 24
    // item is captured at 80 by 48.
    std::vector<CaptureDisplay> oneDisplay() const {
        return {{1, rect(0, 0, 1512, 982), DisplayMode{3024, 1512}}};
    }
    int runningStreams() const {
        int n = 0;
        for (const auto& s : capture.streams) {
            n += s->running ? 1 : 0;
        }
        return n;
    }

    // Declaration order matters here: members are destroyed in reverse, so the service goes first
    // while the scheduler and the fakes it was given still exist, and the clock outlives the
    // scheduler built on it.
    kit::ManualClock clock;
    ManualScheduler scheduler{clock};
    FakeAccessibilityApi accessibility;
    FakeScreenCapture capture;
    ManualSerialQueue* captureQueue = nullptr;
    std::shared_ptr<FakeAccessibilityElement> bar;
    std::unique_ptr<MirroredActivityService> service;
};

TEST_F(MirroredActivityServiceTest, ReadsOnlyLiveActivityItemsLargerThanOnePoint) {
    // This item has the right identifier but a size stored as text, so it has no usable frame and
    // must be skipped without upsetting the others.
    auto wrongKind = item("com.kind.liveActivity", "Kind", rect(0, 0, 10, 10));
    wrongKind->set("AXSize", std::string("10x10"));
    // Each rejected item breaks one rule. The suffix is case sensitive, which drops com.b, and
    // com.c has no suffix. Width and height must both exceed 1, so com.e and com.f fail at exactly
    // 1 while com.d passes with 1.5 by 1.5.
    setItems({item("com.a.liveActivity", "Timer", rect(10, 0, 40, 20)),
              item("com.b.LiveActivity", "Case", rect(20, 0, 40, 20)),
              item("com.c", "Plain", rect(0, 0, 40, 20)),
              item("com.d.liveActivity", std::nullopt, rect(30, 0, 1.5, 1.5)),
              item("com.e.liveActivity", "", rect(40, 0, 1, 20)),
              item("com.f.liveActivity", "", rect(50, 0, 20, 1)),
              item("com.g.liveActivity", "", rect(60, 0, 20, 20)), wrongKind});
    service->start();
    EXPECT_EQ(events(),
              (std::vector<MirroredActivityEvent>{
                  MirroredActivityAppeared{activity("com.a", "Timer", rect(10, 0, 40, 20))},
                  MirroredActivityAppeared{activity("com.d", "Live Activity", rect(30, 0, 1.5, 1.5))},
                  MirroredActivityAppeared{activity("com.g", "Live Activity", rect(60, 0, 20, 20))}}));
}

TEST_F(MirroredActivityServiceTest, FallsBackToTheMenuBarAndReadsNothingFromABadTree) {
    auto app = accessibility.applicationElements[hostPid];
    // The same bar moves from the extras attribute to the plain menu bar attribute, so the item
    // can be found only through the fallback.
    app->remove("AXExtrasMenuBar");
    app->set("AXMenuBar", AccessibilityElementRef(bar));
    setItems({item("com.a.liveActivity", "A", rect(0, 0, 40, 20))});
    service->start();
    EXPECT_EQ(events().size(), 1u);

    // A value of the wrong type reads as no items. The known activity therefore disappears at the
    // next refresh instead of lingering.
    bar->set("AXChildren", std::string("not a list"));
    scheduler.advance(2.0);
    EXPECT_EQ(events(),
              (std::vector<MirroredActivityEvent>{MirroredActivityDisappeared{"com.a.liveActivity"}}));
}

TEST_F(MirroredActivityServiceTest, ReportsChangesOnTheRefreshTimerAndClearsOnStop) {
    auto a = item("com.a.liveActivity", "A", rect(100, 0, 40, 20));
    auto b = item("com.b.liveActivity", "B", rect(200, 0, 40, 20));
    setItems({a, b});
    service->start();
    EXPECT_EQ(events().size(), 2u);

    scheduler.advance(2.0);
    EXPECT_TRUE(events().empty()) << "identical values give no event";

    // The move happens just after a refresh. At 1.9 seconds nothing has been read yet, and the
    // last 0.1 completes the two second period and brings a single change event.
    a->set("AXPosition", kit::Point{101, 0});
    scheduler.advance(1.9);
    EXPECT_TRUE(events().empty());
    scheduler.advance(0.1);
    EXPECT_EQ(events(), (std::vector<MirroredActivityEvent>{
                            MirroredActivityChanged{activity("com.a", "A", rect(101, 0, 40, 20))}}));

    // No time passes between these two calls, so the next refresh compares the same two items with
    // what it knew and finds no difference.
    setItems({a});
    setItems({a, b}); // came and went between two refreshes
    scheduler.advance(2.0);
    EXPECT_TRUE(events().empty());

    service->stop();
    EXPECT_EQ(events(),
              (std::vector<MirroredActivityEvent>{MirroredActivityDisappeared{"com.a.liveActivity"},
                                                  MirroredActivityDisappeared{"com.b.liveActivity"}}));
    // Ten seconds would cover five refresh periods. The two counts below also show that the timer
    // and the observer are really gone, not merely silent.
    scheduler.advance(10.0);
    EXPECT_TRUE(events().empty()) << "no timer after stop";
    EXPECT_EQ(scheduler.activeCount(), 0u);
    EXPECT_EQ(accessibility.liveObserverCount(), 0u);

    // Stopping reported both items as gone and forgot them, so a new start has to announce them
    // afresh.
    service->start();
    EXPECT_EQ(events().size(), 2u) << "both appear again";
}

TEST_F(MirroredActivityServiceTest, NotificationsAreDebouncedIntoOneRefresh) {
    setItems({item("com.a.liveActivity", "A", rect(0, 0, 40, 20))});
    service->start();
    // Drains the appearance event from the start, so that later checks see only what the
    // notifications cause.
    events();
    ASSERT_EQ(accessibility.liveObserverCount(), 1u);
    const auto regs = accessibility.registrations();
    ASSERT_EQ(regs.size(), 2u);
    EXPECT_EQ(std::get<2>(regs[0]), "AXCreated");
    EXPECT_EQ(std::get<2>(regs[1]), "AXUIElementDestroyed");

    // Counting reads of the application element tells one refresh from three, which the events
    // alone could not: repeated refreshes of an unchanged tree give no further events.
    const int readsBefore = accessibility.applicationElementReads;
    setItems({});
    // Notifications arrive at 0, 0.05 and 0.10 seconds. Nothing has happened at 0.14, and by 0.16
    // one refresh has run, long before the two second timer would have noticed the empty bar.
    accessibility.notify(hostPid);
    scheduler.advance(0.05);
    accessibility.notify(hostPid);
    scheduler.advance(0.05);
    accessibility.notify(hostPid);
    scheduler.advance(0.04);
    EXPECT_TRUE(events().empty());
    scheduler.advance(0.02);
    EXPECT_EQ(events(),
              (std::vector<MirroredActivityEvent>{MirroredActivityDisappeared{"com.a.liveActivity"}}));
    EXPECT_EQ(accessibility.applicationElementReads - readsBefore, 1);
}

TEST_F(MirroredActivityServiceTest, FollowsARestartedHostAndKeepsPollingWithoutOne) {
    setItems({item("com.a.liveActivity", "A", rect(0, 0, 40, 20))});
    service->start();
    events();

    // The host's element stays in the fake tree; only the process list is emptied. The service
    // must look the process up again at each refresh to see that its activities are gone.
    accessibility.runningApplications.clear();
    scheduler.advance(2.0);
    EXPECT_EQ(events(),
              (std::vector<MirroredActivityEvent>{MirroredActivityDisappeared{"com.a.liveActivity"}}));

    launchHost(5000);
    setItems({item("com.a.liveActivity", "A", rect(0, 0, 40, 20))});
    scheduler.advance(2.0);
    EXPECT_EQ(events().size(), 1u);
    // Observers belong to a process id, so the new host needs a second one. One live observer out
    // of two made shows that the first was let go.
    EXPECT_EQ(accessibility.observersMade, 2);
    EXPECT_EQ(accessibility.liveObserverCount(), 1u);
    accessibility.notify(5000);
    // The two active entries are the periodic refresh and the delayed one the notification asked
    // for.
    EXPECT_EQ(scheduler.activeCount(), 2u) << "the new host's notifications schedule a refresh";
}

TEST_F(MirroredActivityServiceTest, WithoutTrustNothingStartsOrIsPressed) {
    auto a = item("com.a.liveActivity", "A", rect(0, 0, 40, 20));
    setItems({a});
    accessibility.trusted = false;
    service->start();
    // A refused start leaves the service stopped. The press that follows must also do nothing,
    // although the item exists in the tree.
    EXPECT_FALSE(service->isRunning());
    service->press("com.a.liveActivity");
    EXPECT_TRUE(a->performedActions.empty());

    accessibility.trusted = true;
    // An identifier that matches no item presses nothing, rather than falling back to the item
    // that is there.
    service->press("com.b.liveActivity");
    EXPECT_TRUE(a->performedActions.empty());
    // The service never started, so there is no remembered list to rely on, and press has to find
    // the item in the tree by itself.
    service->press("com.a.liveActivity");
    EXPECT_EQ(a->performedActions, std::vector<std::string>{"AXPress"})
        << "works without the service running";
}

TEST(MirroredActivity, AspectAndStreamConfiguration) {
    EXPECT_DOUBLE_EQ(activity("x", "", rect(0, 0, 40, 20)).aspect(), 2.0);
    // A height of zero cannot be divided by, so the aspect falls back to 4.
    EXPECT_DOUBLE_EQ(activity("x", "", rect(0, 0, 40, 0)).aspect(), 4.0);

    // The display starts at x 1512, and the source rectangle is relative to it: 1600 - 1512 = 88.
    // The scale is 3840 / 1920 = 2, which turns 40 by 24 into 80 by 48.
    const CaptureDisplay retina{7, rect(1512, 0, 1920, 1080), DisplayMode{3840, 1920}};
    const auto config = MirroredActivityService::configuration(rect(1600, 0, 40, 24), retina);
    EXPECT_EQ(config.sourceRect, rect(88, 0, 40, 24));
    EXPECT_EQ(config.width, 80);
    EXPECT_EQ(config.height, 48);
    // An interval of 1/2 second limits the stream to two frames per second.
    EXPECT_EQ(config.minimumFrameIntervalValue, 1);
    EXPECT_EQ(config.minimumFrameIntervalTimescale, 2);
    EXPECT_EQ(config.queueDepth, 3);
    EXPECT_FALSE(config.showsCursor);

    // Both a missing mode and one whose second number is below 1 use scale 2. Dividing 100 by 0.5
    // would give a scale of 200 and a width of 8050; instead 40.25 * 2 = 80.5 rounds to 81.
    for (auto mode : {std::optional<DisplayMode>{}, std::optional<DisplayMode>{DisplayMode{100, 0.5}}}) {
        const auto fallback =
            MirroredActivityService::configuration(rect(0, 0, 40.25, 24), {1, rect(0, 0, 10, 10), mode});
        EXPECT_EQ(fallback.width, 81) << "scale 2, halves away from zero";
        EXPECT_EQ(fallback.height, 48);
    }

    const std::vector<CaptureDisplay> displays{{1, rect(0, 0, 1512, 982), {}},
                                               {2, rect(1512, 0, 1920, 1080), {}}};
    EXPECT_EQ(MirroredActivityService::display(rect(1500, 0, 40, 20), displays)->displayID, 1u)
        << "spanning two displays: the first that meets it";
    EXPECT_EQ(MirroredActivityService::display(rect(1600, 0, 40, 20), displays)->displayID, 2u);
    // A frame that meets no display falls back to the first one. Only an empty list gives no
    // display at all.
    EXPECT_EQ(MirroredActivityService::display(rect(9000, 0, 40, 20), displays)->displayID, 1u);
    EXPECT_FALSE(MirroredActivityService::display(rect(0, 0, 1, 1), {}));
}

TEST_F(MirroredActivityServiceTest, CapturesTheLeftmostItemAndFollowsIt) {
    std::vector<std::pair<std::string, QSize>> frames;
    service->onFrame = [&](const std::string& id, const QImage& image) {
        frames.push_back({id, image.size()});
    };
    auto left = item("com.left.liveActivity", "L", rect(100, 0, 40, 24));
    auto right = item("com.right.liveActivity", "R", rect(300, 0, 40, 24));
    // The right item is listed first, so the choice has to come from the x position and not from
    // the order of the children.
    setItems({right, left});
    service->start();
    settleCapture(oneDisplay());
    ASSERT_EQ(capture.streams.size(), 1u);
    auto stream = capture.streams[0];
    EXPECT_EQ(stream->configuration.sourceRect, rect(100, 0, 40, 24));
    EXPECT_EQ(stream->configuration.width, 80);
    // Creating a stream is not enough to capture; its start is reported later, and that result
    // still has to pass through the event loop.
    stream->completeStart(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(service->canCapture());

    stream->deliverFrame(QImage(80, 48, QImage::Format_ARGB32));
    stream->deliverFrame(QImage()); // a sample without an image is skipped
    // A delivered frame takes two hops: the capture queue handles the sample, then the event loop
    // brings the image to onFrame. Both have to be run before frames is checked.
    captureQueue->runPending();
    QCoreApplication::processEvents();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].first, "com.left.liveActivity");
    EXPECT_EQ(frames[0].second, QSize(80, 48));

    left->set("AXPosition", kit::Point{101, 0});
    scheduler.advance(2.0);
    settleCapture(oneDisplay());
    EXPECT_EQ(capture.streams.size(), 1u) << "a moved item keeps its stream";
    // The move is passed on as one configuration update with the new source rectangle, which
    // avoids the gap a stop and restart would cause.
    ASSERT_EQ(stream->updates.size(), 1u);
    EXPECT_EQ(stream->updates[0].sourceRect, rect(101, 0, 40, 24));

    setItems({right});
    scheduler.advance(2.0);
    settleCapture(oneDisplay());
    EXPECT_FALSE(stream->running) << "the old stream stops when its item goes";
    ASSERT_EQ(capture.streams.size(), 2u);
    EXPECT_EQ(capture.streams[1]->configuration.sourceRect, rect(300, 0, 40, 24));
    capture.streams[1]->completeStart(true);
    QCoreApplication::processEvents();

    service->stop();
    settleCapture(oneDisplay());
    EXPECT_EQ(runningStreams(), 0);
    // This late frame comes from the first stream, which stopped when its item went. Even after
    // both queues have run it must not reach onFrame.
    stream->deliverFrame(QImage(8, 8, QImage::Format_ARGB32));
    captureQueue->runPending();
    QCoreApplication::processEvents();
    EXPECT_EQ(frames.size(), 1u) << "no frame after stop";
}

TEST_F(MirroredActivityServiceTest, WaitsForConsentAndStaysFailedUntilItChanges) {
    setItems({item("com.a.liveActivity", "A", rect(0, 0, 40, 24))});
    capture.consent = false;
    service->start();
    settleCapture(oneDisplay());
    EXPECT_EQ(events().size(), 1u) << "discovery works without consent";
    EXPECT_TRUE(capture.streams.empty());

    capture.consent = true;
    // Consent is looked at again on a refresh, so granting it needs no restart. The attempt it
    // allows then fails because no content is available.
    scheduler.advance(2.0);
    settleCapture(std::nullopt); // the content cannot be had
    EXPECT_TRUE(capture.streams.empty());
    EXPECT_FALSE(service->canCapture());

    scheduler.advance(2.0);
    settleCapture(oneDisplay());
    EXPECT_TRUE(capture.streams.empty()) << "a failed capture is not retried";

    // Refreshing does not clear a failure, but a stop and start does, and with displays now
    // available the stream is created.
    service->stop();
    service->start();
    settleCapture(oneDisplay());
    EXPECT_EQ(capture.streams.size(), 1u) << "a new start clears the failure";
}

TEST_F(MirroredActivityServiceTest, AStopWhileStartingDropsTheNewStream) {
    setItems({item("com.a.liveActivity", "A", rect(0, 0, 40, 24))});
    service->start();
    settleCapture(oneDisplay());
    ASSERT_EQ(capture.streams.size(), 1u);
    // The stream exists but its start is still open. When the success arrives after the stop,
    // nobody wants the stream any more, so it has to be stopped then, and exactly once.
    service->stop();
    capture.streams[0]->completeStart(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(capture.streams[0]->running);
    EXPECT_EQ(capture.streams[0]->stopCount, 1);
}

TEST_F(MirroredActivityServiceTest, AFailedStreamStartIsReportedOnce) {
    setItems({item("com.a.liveActivity", "A", rect(0, 0, 40, 24))});
    capture.addOutputFails = true;
    service->start();
    settleCapture(oneDisplay());
    EXPECT_FALSE(service->canCapture());
    scheduler.advance(2.0);
    settleCapture(oneDisplay());
    // The stream object is created before adding its output fails, so the count is already 1 after
    // the first attempt. Still 1 after another refresh means there was no second try.
    EXPECT_EQ(capture.streams.size(), 1u);
}

} // namespace

namespace {

TEST(MirroredActivityServiceOnLinux, RunsWithAnEmptyMenuBarAndNoCapture) {
    kit::ManualClock clock;
    ManualScheduler scheduler(clock);
    // The lambda captures this flag by reference, so changing it later changes the answer of an
    // API object that has already been built. The refused start leaves the service able to start
    // again.
    bool trusted = false;
    LinuxAccessibilityApi accessibility([&] { return trusted; });
    LinuxScreenCapture capture;
    MirroredActivityService service(accessibility, capture, scheduler, std::make_unique<ManualSerialQueue>());
    service.start();
    EXPECT_FALSE(service.isRunning()) << "trust follows the check handed in";
    trusted = true;
    service.start();
    EXPECT_TRUE(service.isRunning());
    // Four seconds cover two refresh periods, enough to show that repeated reads of the empty menu
    // bar produce no events.
    scheduler.advance(4.0);
    QCoreApplication::processEvents();
    EXPECT_EQ(service.events().pendingCount(), 0u);
    EXPECT_FALSE(service.canCapture());
    service.stop();
    EXPECT_EQ(scheduler.activeCount(), 0u);
}

} // namespace
