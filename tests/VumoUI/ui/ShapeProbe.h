#pragma once

#include <QImage>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <string>

namespace vumo::ui {

// Checks a grab against the path it should show: every pixel lying wholly inside the path (with a
// pixel of room on each side for antialiasing) is opaque, every one wholly outside is transparent.
// Returns how many pixels were inside.
inline int expectShapeMatches(const QImage& image, const QPainterPath& path, const QPointF& origin = {}) {
    EXPECT_FALSE(image.isNull());
    int inside = 0;
    int outside = 0;
    int wrong = 0;
    std::string firstWrong;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRectF around = QRectF(x - 1.0, y - 1.0, 3.0, 3.0).translated(-origin);
            const bool isInside = path.contains(around);
            const bool isOutside = !isInside && !path.intersects(around);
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

} // namespace vumo::ui
