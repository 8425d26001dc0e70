/*
 * Works out sizes by adding fixed metrics to the screen's notch, so they follow its width. Heights
 * of the peek, the pill and the resting media row are raised to a minimum on a shallow notch. The
 * methods change nothing; a content size from one of them can be passed on to surface() for its
 * outline or canvas() for its window.
 */
#include "VumoUI/tokens/NotchMetrics.h"

#include "VumoUI/tokens/Vumo.h"

#include <algorithm>

namespace vumo::ui {

namespace M = Vumo::Metric;

kit::Size NotchMetrics::closed(bool hovering) const {
    return hovering
               ? kit::Size{notch.width + M::closedHoverExtraWidth, notch.height + M::closedHoverExtraHeight}
               : notch;
}

kit::Size NotchMetrics::peek() const {
    return {notch.width + M::peekExtraWidth, std::max(notch.height, M::peekHeight)};
}

double NotchMetrics::pillHeight() const {
    return std::max(notch.height, M::activityHeight);
}

double NotchMetrics::expandedPillHeight() {
    return M::activityExpandedHeight;
}

kit::Size NotchMetrics::ambientMedia(bool hovering) const {
    const double width = notch.width + 2 * M::ambientWingWidth;
    return {width,
            hovering ? headerHeight + M::ambientHoverExtraHeight : std::max(notch.height, M::ambientHeight)};
}

kit::Size NotchMetrics::mediaCard() const {
    return {notch.width + M::mediaCardExtraWidth, headerHeight + M::mediaCardBodyHeight};
}

// The order of the limits matters: the layout is first cut to the screen, then raised to the
// header's minimum, so on a very narrow screen the minimum wins.
kit::Size NotchMetrics::drawer(double layoutWidth, double bodyHeight) const {
    return {std::max(notch.width + M::drawerMinExtraWidth, std::min(layoutWidth, drawerLayoutWidth())),
            bodyHeight + headerHeight};
}

double NotchMetrics::drawerLayoutWidth() const {
    return screenWidth - M::drawerScreenMargin;
}

kit::Size NotchMetrics::dropTarget() const {
    return {std::min(notch.width + M::dropTargetExtraWidth, screenWidth - M::dropTargetScreenMargin),
            M::dropTargetHeight};
}

kit::Size NotchMetrics::canvas(kit::Size content) const {
    // Only a size with both sides zero counts as nothing drawn; one zero side still gets the full
    // margins.
    if (content.width == 0 && content.height == 0) {
        return {notch.width, M::emptyCanvasHeight};
    }
    return {content.width + 2 * M::canvasSideMargin, content.height + M::canvasBottomMargin};
}

kit::Size NotchMetrics::surface(kit::Size content) {
    return {content.width + 2 * M::notchFlare, content.height};
}

double NotchMetrics::contentPadding(bool open, double paddingSetting) {
    return open ? M::contentInset : paddingSetting + M::contentInset;
}

// Doubled for the two sides, so raising the setting by 3 widens a pill by 6.
double NotchMetrics::pillChromePadding(double paddingSetting) {
    return 2 * (contentPadding(false, paddingSetting) - M::notchFlare);
}

} // namespace vumo::ui
