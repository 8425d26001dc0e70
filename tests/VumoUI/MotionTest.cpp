/*
 * Checks the timing curves behind the interface's animations. Each spring token is turned into a
 * SpringCurve, whose values are compared with the closed formula of a damped oscillator and
 * sampled for overshoot and settling. The same oscillator must survive the conversion to a
 * QEasingCurve, which runs over progress from 0 to 1 instead of seconds. Last,
 * respectingReduceMotion must pass a curve through or replace it, depending on the setting it is
 * given.
 */
#include "VumoUI/motion/MotionCurve.h"

#include "VumoKit/fake/FixedReduceMotion.h"
#include "VumoUI/motion/SpringCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace vumo::ui {
namespace {

using kit::FixedReduceMotion;

TEST(SpringCurve, SettlesWithinATenthOfAPercentAtItsDuration) {
    for (const auto& entry : motionTokens()) {
        SCOPED_TRACE(std::string(entry.name));
        const Spring spring = *entry.value;
        const SpringCurve curve(spring);
        const double zeta = spring.dampingFraction;
        // The swing decays as exp(-decay × t) / √(1 - ζ²), and the settle duration is when that
        // envelope falls to 1/1000. For response 0.42 and ζ 0.78 the decay is about 11.67, the
        // logarithm about 7.38 and the result about 0.632 s. The formula needs ζ below 1.
        const double decay = zeta * 2 * std::numbers::pi / spring.response;
        EXPECT_DOUBLE_EQ(curve.settleDuration(), std::log(1000.0 / std::sqrt(1 - zeta * zeta)) / decay);

        EXPECT_DOUBLE_EQ(curve.value(0), 0);
        // Underdamped: it overshoots the target on the way and never leaves the band once settled.
        double peak = 0;
        for (double t = 0; t < curve.settleDuration(); t += 0.001) {
            peak = std::max(peak, curve.value(t));
        }
        EXPECT_GT(peak, 1.0);
        bool leftBandLate = false;
        // The last 40 percent of the duration must still hold a sample more than 0.0002 off the
        // target; a duration far too long would show a curve already at rest here.
        for (double t = 0.6 * curve.settleDuration(); t < curve.settleDuration(); t += 0.001) {
            leftBandLate |= std::abs(curve.value(t) - 1) > 0.0002;
        }
        EXPECT_TRUE(leftBandLate) << "the duration is not much longer than needed";
        // The envelope keeps shrinking, so the band of 0.001 must hold on past the end, sampled
        // here up to three times the duration.
        for (double t = curve.settleDuration(); t < 3 * curve.settleDuration(); t += 0.001) {
            ASSERT_LE(std::abs(curve.value(t) - 1), 0.001) << t;
        }
    }
    // The opening spring: ω₀ = 2π / 0.42, ζ = 0.78.
    EXPECT_NEAR(SpringCurve(Vumo::Motion::open).settleDuration(), 0.6322, 1e-4);
}

TEST(SpringCurve, EasingCurveFollowsTheOscillator) {
    const SpringCurve spring(Vumo::Motion::activityIn);
    const QEasingCurve easing = spring.easingCurve();
    EXPECT_DOUBLE_EQ(easing.valueForProgress(0), 0);
    EXPECT_DOUBLE_EQ(easing.valueForProgress(1), 1);
    // Progress u stands for u × settleDuration seconds. The easing ends on exactly 1 although the
    // oscillator may still be up to 0.001 off at that moment, so the two are compared with a
    // tolerance.
    for (double u = 0.01; u < 1; u += 0.01) {
        EXPECT_NEAR(easing.valueForProgress(u), spring.value(u * spring.settleDuration()), 2e-3) << u;
    }
}

TEST(MotionCurve, ReduceMotionSwapsAnyAnimationForAShortEase) {
    FixedReduceMotion setting(false);
    const MotionCurve open = MotionCurve::spring(Vumo::Motion::open);
    EXPECT_EQ(respectingReduceMotion(open, setting).duration, open.duration);
    EXPECT_EQ(respectingReduceMotion(open, setting).easing, open.easing);

    // The same object is switched on, so the setting has to take effect at the next call.
    setting.on = true;
    // One given curve is a spring and the other a 3 second ease, so neither the kind nor the
    // length of the original may leak into the 0.2 second replacement.
    for (const MotionCurve& given : {open, MotionCurve::easeOut(3.0)}) {
        const MotionCurve reduced = respectingReduceMotion(given, setting);
        EXPECT_DOUBLE_EQ(reduced.duration, 0.2);
        EXPECT_EQ(reduced.easing, MotionCurve::easeInOut(0.2).easing);
    }
    // An ease in and out: slow at both ends, half way at the middle.
    const QEasingCurve ease = MotionCurve::easeInOut(0.2).easing;
    EXPECT_NEAR(ease.valueForProgress(0.5), 0.5, 1e-3);
    EXPECT_LT(ease.valueForProgress(0.1), 0.05);
    EXPECT_GT(ease.valueForProgress(0.9), 0.95);
}

} // namespace
} // namespace vumo::ui
