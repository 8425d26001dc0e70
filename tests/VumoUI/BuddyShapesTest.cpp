#include "VumoUI/buddy/BuddyShapes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vumo::ui {
namespace {

QPointF at(const QPainterPath& path, int element) {
    return path.elementAt(element);
}

void expectNear(QPointF actual, QPointF expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
}

// Each leg is a move and two quadratic curves, kept as cubics of three elements each: the start,
// the knee at element 3 and the foot at element 6.
TEST(SpiderLegs, LegsReachOutRelaxedAndCurlIn) {
    const QRectF rect(0, 0, 66, 44);
    const QPainterPath relaxed = SpiderLegs{0}.path(rect);
    ASSERT_EQ(relaxed.elementCount(), 8 * 7);
    expectNear(at(relaxed, 0), {26, 15});
    expectNear(at(relaxed, 3), {15, 12});
    expectNear(at(relaxed, 6), {19, 22});
    // The first right leg mirrors it about the middle.
    expectNear(at(relaxed, 28), {40, 15});
    expectNear(at(relaxed, 31), {51, 12});
    expectNear(at(relaxed, 34), {47, 22});
    // The fourth left leg, longest drop.
    expectNear(at(relaxed, 21), {26, 27});
    expectNear(at(relaxed, 24), {16, 28});
    expectNear(at(relaxed, 27), {20, 41});

    const QPainterPath curled = SpiderLegs{1}.path(rect);
    expectNear(at(curled, 0), {26, 15});
    expectNear(at(curled, 3), {33 - 12.96, 6});
    expectNear(at(curled, 6), {33 - 8.96, 13});
}

TEST(AstronautSuit, RaisesTheRightArmToWave) {
    const QRectF rect(0, 0, 50, 62);
    const QPainterPath down = AstronautSuit{0}.path(rect);
    const QPainterPath raised = AstronautSuit{1}.path(rect);
    EXPECT_EQ(down.fillRule(), Qt::WindingFill);
    // Arms down: the outline is symmetric, both hands at (midX ± 23, 45) with a 3.25 round cap.
    const QRectF bounds = down.boundingRect();
    EXPECT_NEAR(bounds.left(), 25 - 23 - 3.25, 0.05);
    EXPECT_NEAR(bounds.right(), 25 + 23 + 3.25, 0.05);
    EXPECT_TRUE(down.contains(QPointF(2, 45)));
    EXPECT_TRUE(down.contains(QPointF(48, 45)));
    EXPECT_FALSE(down.contains(QPointF(50, 19)));
    // Raised: the right hand ends at (midX + 25, 19), the left stays down.
    EXPECT_TRUE(raised.contains(QPointF(50, 19)));
    EXPECT_TRUE(raised.contains(QPointF(50, 16)));
    EXPECT_FALSE(raised.contains(QPointF(48, 45)));
    EXPECT_TRUE(raised.contains(QPointF(2, 45)));
    // Helmet, torso and legs overlap and stay filled where they do.
    for (const QPointF p : {QPointF(25, 28), QPointF(25, 40), QPointF(25, 15), QPointF(13, 60)}) {
        EXPECT_TRUE(down.contains(p)) << p.x() << ", " << p.y();
    }
}

TEST(CatSilhouette, OverlappingPartsStayFilled) {
    const QPainterPath cat = CatSilhouette{}.path(QRectF(0, 0, 62, 84));
    EXPECT_EQ(cat.fillRule(), Qt::WindingFill);
    // The paws touch the top edge; the tail reaches furthest right.
    const QRectF bounds = cat.boundingRect();
    EXPECT_NEAR(bounds.top(), 0, 1e-9);
    EXPECT_NEAR(bounds.left(), 31 - 26.5, 1e-9);
    EXPECT_NEAR(bounds.bottom(), 72, 1e-9);
    // Where head and body, ear and head, arm and paw, arm and head overlap, the shape is solid.
    for (const QPointF p : {QPointF(31, 45), QPointF(31 - 13, 24), QPointF(31 + 13, 24), QPointF(31 - 19, 8),
                            QPointF(31 + 19, 8), QPointF(31 + 14, 29), QPointF(31 - 14, 29), QPointF(31, 30),
                            QPointF(31 + 20, 60), QPointF(31 + 8, 61)}) {
        EXPECT_TRUE(cat.contains(p)) << p.x() << ", " << p.y();
    }
    // Between the paws, and beside the body below the head, there is nothing.
    EXPECT_FALSE(cat.contains(QPointF(31, 5)));
    EXPECT_FALSE(cat.contains(QPointF(31 - 16, 65)));
}

TEST(SmallShapes, SmileTriangleAndWhiskers) {
    const QPainterPath smile = Smile{}.path(QRectF(0, 0, 8, 3));
    expectNear(at(smile, 0), {0, 0});
    expectNear(at(smile, smile.elementCount() - 1), {8, 0});
    expectNear(smile.pointAtPercent(0.5), {4, 3});
    EXPECT_NEAR(smile.boundingRect().bottom(), 3, 1e-9);

    const QPainterPath triangle = Triangle{}.path(QRectF(0, 0, 4.5, 3.5));
    expectNear(at(triangle, 0), {2.25, 0});
    expectNear(at(triangle, 1), {4.5, 3.5});
    expectNear(at(triangle, 2), {0, 3.5});

    const QPainterPath whiskers = Whiskers{}.path(QRectF(0, 0, 46, 10));
    ASSERT_EQ(whiskers.elementCount(), 8);
    // Left upper rises 2 outward, left lower drops 1; the right side mirrors them.
    expectNear(at(whiskers, 0), {15, 3.5});
    expectNear(at(whiskers, 1), {0, 1.5});
    expectNear(at(whiskers, 2), {15, 6.5});
    expectNear(at(whiskers, 3), {0, 7.5});
    expectNear(at(whiskers, 4), {31, 3.5});
    expectNear(at(whiskers, 5), {46, 1.5});
}

} // namespace
} // namespace vumo::ui
