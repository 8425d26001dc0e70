#pragma once

#include <QImage>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <string>

namespace vumo::ui {

// Checks a grab against the geometry it should show: every pixel lying wholly inside `solid` (with
// a pixel of room on each side for antialiasing) is opaque, every one wholly outside `covered` is
// transparent. Returns how many pixels were inside `solid`.
inline int expectPixels(const QImage& image, const QPainterPath& solid, const QPainterPath& covered) {
    EXPECT_FALSE(image.isNull());
    int inside = 0;
    int outside = 0;
    int wrong = 0;
    std::string firstWrong;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRectF around(x - 1.0, y - 1.0, 3.0, 3.0);
            const bool isInside = solid.contains(around);
            const bool isOutside = !covered.intersects(around);
            const int alpha = qAlpha(image.pixel(x, y));
            inside += isInside ? 1 : 0;
            outside += isOutside ? 1 : 0;
            if (((isInside && alpha < 250) || (isOutside && alpha > 5)) && ++wrong <= 5) {
                firstWrong +=
                    " (" + std::to_string(x) + ", " + std::to_string(y) + ": " + std::to_string(alpha) + ")";
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "of " << inside << " inside and " << outside
                        << " outside probes; first:" << firstWrong;
    return inside;
}

// A shape that covers exactly what it fills.
inline int expectShapeMatches(const QImage& image, const QPainterPath& path) {
    return expectPixels(image, path, path);
}

} // namespace vumo::ui
