#include "VumoServices/keyboard/KeyboardBacklightService.h"
#include "VumoPlatform/keyboard/fake/FakeKeyboardBacklight.h"
#include "VumoPlatform/runtime/fake/ManualScheduler.h"
#include "VumoPlatform/runtime/fake/ManualSerialQueue.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vumo::services;
using namespace vumo::platform;
using Change = KeyboardBacklight::Change;

namespace {

class KeyboardBacklightServiceTest : public ::testing::Test {
protected:
    std::unique_ptr<KeyboardBacklightService> make() {
        return std::make_unique<KeyboardBacklightService>(backlight, queue, scheduler);
    }
    std::vector<double> tick(KeyboardBacklightService& service) {
        scheduler.advance(KeyboardBacklightService::pollInterval);
        queue.runPending();
        return service.levels().drain();
    }
    std::vector<double> push(KeyboardBacklightService& service, float level) {
        backlight.level = level;
        backlight.change(Change::level);
        queue.runPending();
        return service.levels().drain();
    }

    FakeKeyboardBacklight backlight;
    ManualSerialQueue queue;
    vumo::kit::ManualClock clock;
    ManualScheduler scheduler{clock};
};

} // namespace

TEST_F(KeyboardBacklightServiceTest, WithoutAReaderNothingWorks) {
    backlight.reader = false;
    auto service = make();
    EXPECT_FALSE(service->isAvailable());
    EXPECT_FALSE(service->read());
    EXPECT_FALSE(service->set(0.5));
    EXPECT_TRUE(backlight.writes.empty());
    service->start();
    EXPECT_EQ(scheduler.activeCount(), 0u);
    EXPECT_EQ(backlight.observerCount(), 0u);
}

TEST_F(KeyboardBacklightServiceTest, SetClampsAndNeedsAWriter) {
    auto service = make();
    for (double level : {1.7, -0.2, std::numeric_limits<double>::quiet_NaN(), 0.3}) {
        EXPECT_TRUE(service->set(level));
    }
    EXPECT_EQ(backlight.writes, (std::vector<float>{1.0f, 0.0f, 0.0f, 0.3f}));
    backlight.acceptsWrites = false;
    EXPECT_FALSE(service->set(0.4)) << "the platform's own answer";
    backlight.writer = false;
    EXPECT_FALSE(service->set(0.4));
    EXPECT_EQ(backlight.writes.size(), 5u);
    EXPECT_EQ(service->read(), 0.5) << "reading needs no writer";
}

TEST_F(KeyboardBacklightServiceTest, PollPublishesOnlyChangesAboveTheThreshold) {
    auto service = make();
    service->start();
    EXPECT_TRUE(tick(*service).empty()) << "steady at 0.5";
    backlight.level = 0.503f;
    EXPECT_TRUE(tick(*service).empty());
    backlight.level = 0.51f;
    EXPECT_EQ(tick(*service), std::vector{double(0.51f)});
    for (float bad : {1.2f, -0.1f, std::numeric_limits<float>::quiet_NaN()}) {
        backlight.level = bad;
        EXPECT_TRUE(tick(*service).empty());
        EXPECT_FALSE(service->read());
    }
    backlight.level = 0.512f;
    EXPECT_TRUE(tick(*service).empty()) << "invalid readings leave the last level alone";
}

TEST_F(KeyboardBacklightServiceTest, AnUnreadableLevelAtStartPublishesTheFirstGoodOne) {
    auto service = make();
    backlight.level = -1.0f;
    service->start();
    backlight.level = 0.3f;
    EXPECT_EQ(tick(*service), std::vector{double(0.3f)});
}

TEST_F(KeyboardBacklightServiceTest, ReportedChangesReplaceThePoll) {
    backlight.pushesChanges = true;
    auto service = make();
    service->start();
    EXPECT_EQ(scheduler.activeCount(), 0u);
    EXPECT_TRUE(push(*service, 0.502f).empty());
    EXPECT_EQ(push(*service, 0.7f), std::vector{double(0.7f)});
    EXPECT_TRUE(push(*service, 1.5f).empty());
}

TEST_F(KeyboardBacklightServiceTest, AControlFoundAfterStartIsTakenAsTheBaseline) {
    backlight.pushesChanges = true;
    backlight.reader = false;
    auto service = make();
    service->start();
    EXPECT_FALSE(service->isAvailable());

    backlight.reader = true;
    backlight.level = 0.4f;
    backlight.change(Change::ready);
    EXPECT_TRUE(service->isAvailable());
    EXPECT_TRUE(service->levels().drain().empty());
    EXPECT_EQ(push(*service, 0.6f), std::vector{double(0.6f)});

    // The platform fell back to a control it must poll.
    backlight.pushesChanges = false;
    backlight.change(Change::ready);
    EXPECT_EQ(scheduler.activeCount(), 1u);
    backlight.level = 0.9f;
    EXPECT_EQ(tick(*service), std::vector{double(0.9f)});
}

TEST_F(KeyboardBacklightServiceTest, StartTwiceKeepsOneTimerAndObservationAndStopRemovesThem) {
    auto service = make();
    service->start();
    service->start();
    EXPECT_EQ(scheduler.activeCount(), 1u);
    EXPECT_EQ(backlight.observerCount(), 1u);
    service->stop();
    EXPECT_EQ(scheduler.activeCount(), 0u);
    EXPECT_EQ(backlight.observerCount(), 0u);
    backlight.level = 0.9f;
    EXPECT_TRUE(tick(*service).empty());
}
