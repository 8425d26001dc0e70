#include "VumoNotch/window/X11NotchPanelFactory.h"

#include "VumoNotch/views/DropLanesPresenter.h"
#include "VumoNotch/views/NotchRootPresenter.h"
#include "VumoNotch/views/NotchViews.h"
#include "VumoNotch/views/RudaPresenter.h"
#include "VumoNotch/window/X11BackdropWindow.h"
#include "VumoNotch/window/X11NotchWindow.h"

namespace vumo::app {

X11NotchPanelFactory::X11NotchPanelFactory(const kit::ClockSource& clock,
                                           const kit::ReduceMotionSetting& reduceMotion,
                                           ArtworkCache& artworkCache) {
    installNotchViews(engine, clock, reduceMotion, artworkCache);
}

std::unique_ptr<NotchPanelWindow> X11NotchPanelFactory::makePanelWindow(NotchViewModel& model) {
    return std::make_unique<X11NotchWindow>(engine, escapeGrab, std::make_unique<NotchRootPresenter>(model),
                                            std::make_unique<DropLanesPresenter>(model));
}

std::unique_ptr<NotchBackdropWindow> X11NotchPanelFactory::makeBackdropWindow() {
    return std::make_unique<X11BackdropWindow>();
}

} // namespace vumo::app
