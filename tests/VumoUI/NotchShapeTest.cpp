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

// The pieces tile the outline's rectangle without gap or overlap, on whole device pixels; the middle
// is drawn from one column where every column is alike; the pictures together are no larger than the
// two ends and a column.
TEST(NotchShape, PiecesDrawTheMiddleFromOneColumn) {
    const struct {
        double width, height, top, bottom, stroke, ratio;
        std::size_t pieces;
    } cases[] = {
        {200, 32, 6, 14, 0, 1, 3},        // the closed notch
        {640, 176, 6, 34, 1, 1, 3},       // the open drawer with the contrast outline
        {640, 176, 6, 34, 1, 2, 3},       // … on a screen of two device pixels a unit
        {300.4, 31.3, 6, 14, 0, 1.25, 3}, // in the middle of an animation
        {40, 32, 6, 14, 0, 1, 1},         // the ends would meet: one piece
        {10, 32, 6, 14, 0, 1, 1},         {0, 32, 6, 14, 0, 1, 0}, // nothing to draw
        {200, 0, 6, 14, 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "×" << c.height << " at " << c.ratio);
        const std::vector<NotchShapePiece> pieces =
            NotchShape{c.top, c.bottom}.pieces(QSizeF(c.width, c.height), c.stroke, c.ratio);
        ASSERT_EQ(pieces.size(), c.pieces);
        if (pieces.empty()) {
            continue;
        }
        const auto whole = [&](double units) {
            return std::abs(units * c.ratio - std::round(units * c.ratio)) < 1e-9;
        };
        double x = 0;
        double area = 0;
        for (const NotchShapePiece& piece : pieces) {
            EXPECT_DOUBLE_EQ(piece.target.left(), x);
            EXPECT_EQ(piece.target.top(), 0);
            EXPECT_GE(piece.target.height(), c.height);
            EXPECT_LT(piece.target.height(), c.height + 1 / c.ratio);
            EXPECT_TRUE(whole(piece.source.width()) && whole(piece.source.height()));
            x = piece.target.right();
            area += piece.source.width() * piece.source.height();
        }
        EXPECT_GE(x, c.width);
        EXPECT_LT(x, c.width + 1 / c.ratio);
        if (pieces.size() == 3) {
            const NotchShapePiece& middle = pieces[1];
            EXPECT_TRUE(whole(pieces[0].target.right())) << "the left end meets the middle on a pixel";
            EXPECT_DOUBLE_EQ(middle.source.width(), 1 / c.ratio);
            EXPECT_GE(middle.source.left(), c.top + c.bottom + c.stroke);
            const double ends = 2 * std::ceil((c.top + c.bottom + c.stroke) * c.ratio) + 3;
            EXPECT_LE(area * c.ratio * c.ratio, ends * std::ceil(c.height * c.ratio) + 1e-6);
        }
    }
}

} // namespace
} // namespace vumo::ui
