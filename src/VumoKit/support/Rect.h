#pragma once

namespace vumo::kit {

// A rectangle in screen points with the origin at the bottom left and y growing upward; the window
// layer converts to y-down coordinates once.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    constexpr double minX() const { return x; }
    constexpr double midX() const { return x + width / 2; }
    constexpr double maxX() const { return x + width; }
    constexpr double minY() const { return y; }
    constexpr double midY() const { return y + height / 2; }
    constexpr double maxY() const { return y + height; }

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

} // namespace vumo::kit
