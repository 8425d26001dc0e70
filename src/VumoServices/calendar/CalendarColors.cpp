#include "VumoServices/calendar/CalendarColors.h"

#include <QColor>

namespace vumo::services {

CalendarColor calendarColor(const std::optional<QString>& storeColor) {
    if (!storeColor) {
        return {};
    }
    const QColor color = QColor::fromString(*storeColor);
    if (!color.isValid()) {
        return {};
    }
    // The 16-bit channels keep "#rrggbb" exact (x * 257 / 65535 is x / 255) where the float
    // accessors would round.
    const QRgba64 rgb = color.toRgb().rgba64();
    constexpr double full = 65535.0;
    return CalendarColor{rgb.red() / full, rgb.green() / full, rgb.blue() / full};
}

} // namespace vumo::services
