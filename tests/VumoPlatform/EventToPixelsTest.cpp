// The event-to-pixels marks: an event is answered by the first frame after the notch took it in, once.
#include "VumoPlatform/diagnostics/EventToPixels.h"

#include <gtest/gtest.h>

#include <thread>

namespace EventToPixels = vumo::platform::EventToPixels;

TEST(EventToPixels, TheFirstFrameAfterTheNotchChangedAnswersTheEarliestEventOnce) {
    // A frame without an event, or an event the notch has not taken in yet, answers nothing.
    EXPECT_EQ(EventToPixels::framePresented(), std::nullopt);
    std::thread([] { EventToPixels::eventArrived(); }).join();
    EXPECT_EQ(EventToPixels::framePresented(), std::nullopt);

    // A second event before the frame does not move the first one's time.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EventToPixels::eventArrived();
    EventToPixels::notchChanged();
    const auto first = EventToPixels::framePresented();
    ASSERT_TRUE(first.has_value());
    EXPECT_GE(*first, 20.0);
    EXPECT_EQ(EventToPixels::framePresented(), std::nullopt);

    // A change with no event waiting arms nothing for a later event's frame.
    EventToPixels::notchChanged();
    EventToPixels::eventArrived();
    EXPECT_EQ(EventToPixels::framePresented(), std::nullopt);
    EventToPixels::notchChanged();
    EXPECT_TRUE(EventToPixels::framePresented().has_value());
}
