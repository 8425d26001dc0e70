/*
 * Tests BrightnessService on a fake display: direct reads and writes, and the polling that
 * publishes level changes. A poll goes from the timer through the serial queue to the stream of
 * states, and tick() runs one such round by hand. The source is settled when the service is
 * constructed, so tests prepare the display before they call make().
 */
#include "VumoServices/brightness/BrightnessService.h"
#include "VumoPlatform/display/fake/FakeDisplayBrightness.h"
#include "VumoPlatform/runtime/fake/ManualScheduler.h"
#include "VumoPlatform/runtime/fake/ManualSerialQueue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vumo::services;
using namespace vumo::platform;
using Source = BrightnessState::Source;

namespace {

class BrightnessServiceTest : public ::testing::Test {
protected:
    // Construction already looks at the display, so a service built as a fixture member would
    // settle its source before the test could set a level.
    std::unique_ptr<BrightnessService> make() {
        return std::make_unique<BrightnessService>(display, queue, scheduler);
    }
    // One poll period: the timer fires on the main thread and hands the read to the queue.
    std::vector<BrightnessState> tick(BrightnessService& service) {
        scheduler.advance(BrightnessService::pollInterval);
        // Advancing the timer just queues the read; without this the drain below would come back
        // empty.
        queue.runPending();
        return service.states().drain();
    }

    FakeDisplayBrightness display;
    ManualSerialQueue queue;
    vumo::kit::ManualClock clock;
    ManualScheduler scheduler{clock};
};

const float notANumber = std::numeric_limits<float>::quiet_NaN();

} // namespace

TEST_F(BrightnessServiceTest, BindingSettlesTheSourceOnce) {
    display.bound = false;
    auto unbound = make();
    EXPECT_EQ(unbound->source(), Source::unavailable);
    EXPECT_FALSE(unbound->read(1));
    EXPECT_FALSE(unbound->set(0.5, 1));
    EXPECT_TRUE(display.writes.empty());

    display.bound = true;
    display.level = 0.6f;
    auto bound = make();
    EXPECT_EQ(bound->source(), Source::displayServices);
    EXPECT_EQ(bound->currentState(), (BrightnessState{0.6f, true, Source::displayServices}));

    // A control that loads but fails its first read stays unavailable, yet reads and writes.
    display.level = 1.2f;
    auto failedTest = make();
    EXPECT_FALSE(failedTest->isAvailable());
    failedTest->start();
    EXPECT_EQ(scheduler.activeCount(), 0u) << "nothing is polled";
    display.level = 0.3f;
    // The level is a float widened to double, which is not the same number as the literal 0.3, so
    // the expected value takes the same route.
    EXPECT_EQ(failedTest->read(1), double(0.3f));
    // A good read updates the level, but the source keeps the verdict reached at construction.
    EXPECT_EQ(failedTest->currentState(), (BrightnessState{0.3f, true, Source::unavailable}));
    EXPECT_TRUE(failedTest->set(0.4, 1));
}

TEST_F(BrightnessServiceTest, ReadsAcceptOnlyLevelsWithinZeroAndOne) {
    auto service = make();
    for (std::optional<float> bad :
         {std::optional(1.2f), std::optional(-0.1f), std::optional(notANumber),
          std::optional(std::numeric_limits<float>::infinity()), std::optional<float>()}) {
        display.level = bad;
        EXPECT_FALSE(service->read(1));
        // A failed read leaves the default state in place, so no invalid level shows through.
        EXPECT_EQ(service->currentState(), BrightnessState{});
    }
    display.level = -0.0f;
    ASSERT_TRUE(service->read(1));
    // Negative zero passes a check for the range from 0 to 1 and compares equal to 0, so the sign
    // bit has to be looked at to see that it was normalised.
    EXPECT_FALSE(std::signbit(*service->read(1)));
}

TEST_F(BrightnessServiceTest, SetClampsAndReportsWhetherThePlatformTookIt) {
    auto service = make();
    for (double level : {1.7, -0.3, double(notANumber), 0.25}) {
        EXPECT_TRUE(service->set(level, 1));
    }
    // 1.7 becomes 1 and -0.3 becomes 0. NaN also ends as 0, which needs care because it compares
    // false with both limits. Clamping still counts as success; the result turns false when the
    // display refuses the write.
    EXPECT_EQ(display.writes, (std::vector<float>{1.0f, 0.0f, 0.0f, 0.25f}));
    display.acceptsWrites = false;
    EXPECT_FALSE(service->set(0.5, 1));
}

TEST_F(BrightnessServiceTest, PublishesOnlyChangesAboveTheThreshold) {
    display.level = 0.5f;
    auto service = make();
    service->start();
    EXPECT_TRUE(tick(*service).empty()) << "no state for the level found at start";
    display.level = 0.503f;
    EXPECT_TRUE(tick(*service).empty());
    display.level = 0.505f;
    EXPECT_EQ(tick(*service), (std::vector{BrightnessState{0.505f, true, Source::displayServices}}));
    // 0.508 differs by 0.008 from the level at start but by just 0.003 from the 0.505 published
    // last, so nothing is sent.
    display.level = 0.508f;
    EXPECT_TRUE(tick(*service).empty()) << "compared against the level last published";
    for (std::optional<float> bad :
         {std::optional(1.2f), std::optional(notANumber), std::optional<float>()}) {
        display.level = bad;
        EXPECT_TRUE(tick(*service).empty());
    }
    display.level = 0.2f;
    EXPECT_EQ(tick(*service).size(), 1u) << "the poll survives failed reads";
}

TEST_F(BrightnessServiceTest, AnUnreadableLevelAtStartPublishesTheFirstGoodOne) {
    display.level = 0.4f;
    auto service = make();
    // Readable during construction, so the source is available, but unreadable at start, so there
    // is no baseline. The next good level is published although it equals the one seen at
    // construction.
    display.level = std::nullopt;
    service->start();
    display.level = 0.4f;
    EXPECT_EQ(tick(*service), (std::vector{BrightnessState{0.4f, true, Source::displayServices}}));
}

TEST_F(BrightnessServiceTest, StartTwiceKeepsOneTimerAndStopCancelsIt) {
    auto service = make();
    service->start();
    service->start();
    EXPECT_EQ(scheduler.activeCount(), 1u);
    service->stop();
    EXPECT_EQ(scheduler.activeCount(), 0u);
    display.level = 0.9f;
    // The level has changed a lot, so a timer that survived stop() would publish it here.
    EXPECT_TRUE(tick(*service).empty());
}
