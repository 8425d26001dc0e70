#include "VumoNotch/core/surface/NotchWheelStep.h"

#include <gtest/gtest.h>

using vumo::app::NotchWheelStep;

namespace notch_wheel_step_test {

struct Case {
    const char* name;
    QPoint angle;
    QPoint pixels;
    bool inverted;
    bool touchpad;
    NotchWheelStep expected;
};

// Qt signs the deltas by where the page goes; the step is signed by where the user's hand went.
TEST(NotchWheelStep, FollowsTheUsersMovementWhateverWayThePageScrolls) {
    const Case cases[] = {
        {"wheel turned towards the user", {0, -120}, {}, false, false, {0, 10, true}},
        {"wheel turned away", {0, 120}, {}, false, false, {0, -10, true}},
        {"two notches at once", {0, -240}, {}, false, false, {0, 20, true}},
        {"a fine-stepped wheel's eighth", {0, -15}, {}, false, false, {0, 1.25, true}},
        {"wheel tilted left", {120, 0}, {}, false, false, {-10, 0, true}},
        {"wheel towards the user, natural scrolling", {0, 120}, {}, true, false, {0, 10, true}},
        {"fingers down, traditional scrolling", {0, -60}, {0, -7}, false, true, {0, 7, false}},
        {"fingers down, natural scrolling", {0, 60}, {0, 7}, true, true, {0, 7, false}},
        {"fingers left, natural scrolling", {-60, 0}, {-9, 0}, true, true, {-9, 0, false}},
        // Touchpads under X11 often report no pixels; their steps are still no wheel's.
        {"a touchpad with angles only", {0, -24}, {}, false, true, {0, 2, false}},
        {"pixels from a device of unknown kind", {0, 0}, {0, -4}, false, false, {0, 4, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NotchWheelStep step = NotchWheelStep::from(c.angle, c.pixels, c.inverted, c.touchpad);
        EXPECT_DOUBLE_EQ(step.dx, c.expected.dx);
        EXPECT_DOUBLE_EQ(step.dy, c.expected.dy);
        EXPECT_EQ(step.discrete, c.expected.discrete);
    }
}

} // namespace notch_wheel_step_test
