/*
 * Checks the buddy's layout arithmetic without drawing anything. HangingBuddy gives its frames in
 * coordinates whose origin is the point where the thread is tied, with x centred on 0 and y
 * growing downwards. The sign cases then test how text is cut and the board sized for a given
 * panel width, and the eye cases how size, spacing and state turn into a frame and a pupil offset.
 */
#include "VumoUI/buddy/BuddyEyes.h"
#include "VumoUI/buddy/BuddySign.h"
#include "VumoUI/buddy/HangingBuddy.h"

#include <gtest/gtest.h>

namespace vumo::ui {
namespace {

TEST(HangingBuddy, CharacterHangsAtTheEndOfItsThread) {
    const struct {
        kit::NotchBuddy buddy;
        double thread;
        QSizeF size;
    } cases[] = {
        {kit::NotchBuddy::spider, 46, {66, 52}},
        {kit::NotchBuddy::cat, 5, {62, 84}},
        {kit::NotchBuddy::astronaut, 34, {50, 62}},
    };
    for (const auto& c : cases) {
        HangingBuddy hanging;
        hanging.buddy = c.buddy;
        // The left edge is minus half the width, so the 66 wide spider spans x from -33 to 33 and
        // starts at y 46, where its thread ends.
        EXPECT_EQ(hanging.characterFrame(), QRectF(QPointF(-c.size.width() / 2, c.thread), c.size));
        const auto thread = hanging.threadFrame();
        if (c.buddy == kit::NotchBuddy::cat) {
            EXPECT_FALSE(thread.has_value()) << "the cat clings on without a thread";
        } else {
            // Asserted because the next line dereferences the optional; a failure here ends the
            // whole test, later cases included.
            ASSERT_TRUE(thread.has_value());
            EXPECT_EQ(*thread, QRectF(-1.1, 0, 2.2, c.thread));
        }
    }
}

TEST(HangingBuddy, PropSitsOffTheTopTrailingCornerAndSignBelow) {
    HangingBuddy hanging;
    hanging.buddy = kit::NotchBuddy::spider;
    EXPECT_FALSE(hanging.propFrame().has_value());
    EXPECT_FALSE(hanging.signFrame(236).has_value());

    // Setting the mood alone is enough to bring up the prop; propMood is still untouched here.
    hanging.mood = kit::BuddyMood::listening;
    // The character's top-trailing corner is (33, 46); the 18-point disc moves 12 right, 2 up.
    EXPECT_EQ(hanging.propFrame(), QRectF(33 - 18 + 12, 46 - 2, 18, 18));
    // While the prop fades out after the mood went idle it keeps its place.
    hanging.mood = kit::BuddyMood::idle;
    hanging.propMood = kit::BuddyMood::listening;
    EXPECT_TRUE(hanging.propFrame().has_value());

    hanging.nudge = kit::BuddyNudge{"drop.fill", "Drink some water", 6};
    const auto sign = hanging.signFrame(236);
    ASSERT_TRUE(sign.has_value());
    // The thread takes 46, the character 52 and the gap 6, which puts the top of the sign at 104.
    EXPECT_EQ(sign->top(), 46 + 52 + 6);
    EXPECT_DOUBLE_EQ(sign->center().x(), 0);
    EXPECT_LE(sign->width(), 210);
}

TEST(BuddySign, TextIsCutToTwoLinesWithinItsWidth) {
    const BuddySign shortSign{"drop.fill", "Break time"};
    EXPECT_EQ(shortSign.lines(236), QStringList{"Break time"});
    EXPECT_EQ(shortSign.frame(236).width(), 210) << "as wide as the panel allows, at most 210";
    EXPECT_LT(shortSign.frame(120).width(), 210);

    const BuddySign longSign{
        "figure.walk", "Stand up, stretch, walk around the room, drink a glass of water and look out of the "
                       "window for a while before you sit down again"};
    const QStringList lines = longSign.lines(236);
    // The count is asserted so that reading lines[1] below stays in range.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026))) << lines[1].toStdString();
    EXPECT_EQ(longSign.frame(236).width(), 210);
    EXPECT_GT(longSign.frame(236).height(), shortSign.frame(236).height());
}

TEST(BuddyEyes, SpacingIsBetweenCentresAndPupilsLookUpWhenAlert) {
    const BuddyEyes spider{8.5, 10.5, 0, false, Qt::white, Qt::black};
    EXPECT_EQ(spider.frame(), QSizeF(19, 8.5)); // 2 points between the eyes
    // At rest the pupil sits a tenth of the eye's size below the centre, 0.1 × 8.5. Alertness 1
    // turns the offset negative, to -1.36, which is upwards.
    EXPECT_DOUBLE_EQ(spider.pupilOffset(), 0.85);
    BuddyEyes alert = spider;
    alert.alert = 1;
    EXPECT_DOUBLE_EQ(alert.pupilOffset(), -0.16 * 8.5);
    BuddyEyes closed = spider;
    closed.closed = true;
    // A closed eye keeps 0.35 of its height: 0.35 × 8.5 = 2.975.
    EXPECT_DOUBLE_EQ(closed.frame().height(), 2.975);
}

} // namespace
} // namespace vumo::ui
