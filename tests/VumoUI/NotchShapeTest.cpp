#include "VumoUI/shape/NotchShape.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <vector>

namespace vumo::ui {
namespace {

// The outline as drawn: each step's end point and, for a curve, its quadratic control point.
struct Step {
    QPointF end;
    std::optional<QPointF> control;
    bool operator==(const Step&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Step& s) {
    os << "(" << s.end.x() << ", " << s.end.y() << ")";
    if (s.control) {
        os << " via (" << s.control->x() << ", " << s.control->y() << ")";
    }
    return os;
}

QPointF rounded(QPointF p) {
    return {std::round(p.x() * 1e6) / 1e6, std::round(p.y() * 1e6) / 1e6};
}

std::vector<Step> steps(const QPainterPath& path) {
    std::vector<Step> result;
    for (int i = 0; i < path.elementCount(); ++i) {
        const auto e = path.elementAt(i);
        if (e.type == QPainterPath::CurveToElement) {
            // A quadratic curve is kept as a cubic whose first control point lies 2/3 of the way to
            // the quadratic control point.
            const QPointF from = path.elementAt(i - 1);
            const QPointF control = from + 1.5 * (QPointF(e) - from);
            result.push_back({rounded(path.elementAt(i + 2)), rounded(control)});
            i += 2;
        } else {
            result.push_back({rounded(QPointF(e)), std::nullopt});
        }
    }
    return result;
}

TEST(NotchShape, ClosedNotchOutline) {
    const QPainterPath path = NotchShape{6, 14}.path(QRectF(10, 5, 200, 32));
    EXPECT_EQ(path.fillRule(), Qt::WindingFill);
    EXPECT_THAT(steps(path), testing::ElementsAre(Step{{10, 5}, {}},                 // left flare starts
                                                  Step{{16, 11}, QPointF(16, 5)},    // left top flare
                                                  Step{{16, 23}, {}},                // down the left side
                                                  Step{{30, 37}, QPointF(16, 37)},   // bottom-left corner
                                                  Step{{190, 37}, {}},               // along the bottom
                                                  Step{{204, 23}, QPointF(204, 37)}, // bottom-right corner
                                                  Step{{204, 11}, {}},               // up the right side
                                                  Step{{210, 5}, QPointF(204, 5)},   // right top flare
                                                  Step{{10, 5}, {}}));               // closed along the top
}

TEST(NotchShape, RadiiAreClampedAgainstTheRectangle) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double top, bottom, width, height;
        double t, b; // expected effective radii
    } cases[] = {
        {6, 14, 10, 32, 5, 0},      // the flares take the whole width
        {40, 0, 200, 32, 32, 0},    // top radius cut to the height
        {120, 0, 200, 300, 100, 0}, // … or to half the width
        {-3, 14, 200, 32, 0, 14},   // negative becomes 0
        {nan, nan, 200, 32, 0, 0},  // not a number becomes 0
        {6, 100, 200, 32, 6, 26},   // bottom cut to what the flares leave of the height
        {6, 100, 40, 300, 6, 14},   // … or of the half width
        {6, -1, 200, 32, 6, 0},     {6, 34, 600, 176, 6, 34}, // the open drawer
    };
    for (const auto& c : cases) {
        const QRectF rect(0, 0, c.width, c.height);
        const QPainterPath given = NotchShape{c.top, c.bottom}.path(rect);
        const QPainterPath clamped = NotchShape{c.t, c.b}.path(rect);
        EXPECT_TRUE(given == clamped)
            << "radii " << c.top << ", " << c.bottom << " in " << c.width << "×" << c.height;
    }
}

TEST(NotchShape, ZeroRadiiGiveThePlainRectangle) {
    const QRectF rect(0, 0, 120, 40);
    const QPainterPath path = NotchShape{0, 0}.path(rect);
    EXPECT_EQ(path.boundingRect(), rect);
    EXPECT_TRUE(path.contains(QPointF(1, 1)));
    EXPECT_TRUE(path.contains(QPointF(119, 39)));
    // Corners of the filled body: the flares leave the top outer corners outside, the bottom
    // corners are rounded off.
    const QPainterPath notch = NotchShape{6, 14}.path(QRectF(0, 0, 200, 32));
    EXPECT_FALSE(notch.contains(QPointF(2, 4)));
    EXPECT_TRUE(notch.contains(QPointF(3, 0.2)));
    EXPECT_FALSE(notch.contains(QPointF(8, 30)));
    EXPECT_TRUE(notch.contains(QPointF(100, 31)));
    EXPECT_FALSE(notch.contains(QPointF(196, 20)));
}

} // namespace
} // namespace vumo::ui
