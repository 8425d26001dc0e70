#include "VumoNotch/desk/tray/TrayDragGesture.h"

#include <gtest/gtest.h>

namespace vumo::app {
namespace {

// A move that reaches the handle with no press of its own (the press went to something else first)
// starts the drag at once, when there is something to carry; its release is no click.
TEST(TrayDragGesture, AMoveWithNoPressRecordedStartsTheDragAtOnce) {
    TrayDragGesture gesture;
    EXPECT_FALSE(gesture.move({1, 1}, false));
    EXPECT_TRUE(gesture.move({1, 1}, true));
    EXPECT_FALSE(gesture.release());

    gesture.press({10, 10});
    EXPECT_TRUE(gesture.move({20, 10}, true));
    // The drag's own moves and release change nothing.
    EXPECT_FALSE(gesture.pressed());
    EXPECT_FALSE(gesture.release());
}

} // namespace
} // namespace vumo::app
