#include "VumoNotch/window/X11NotchPanelFactory.h"

#include "VumoNotch/core/surface/DeskActions.h"
#include "VumoNotch/views/DropLanesPresenter.h"
#include "VumoNotch/views/NotchRootPresenter.h"
#include "VumoNotch/views/NotchViews.h"
#include "VumoNotch/views/RudaPresenter.h"
#include "VumoNotch/views/TrayShelfPresenter.h"
#include "VumoNotch/window/X11BackdropWindow.h"
#include "VumoNotch/window/X11BuddyWindow.h"
#include "VumoNotch/window/X11NotchWindow.h"

namespace vumo::app {

X11NotchPanelFactory::X11NotchPanelFactory(const kit::ClockSource& clock,
                                           const kit::ReduceMotionSetting& reduceMotion,
                                           ArtworkCache& artworkCache, bool outlinedBuddies)
    : m_reduceMotion(reduceMotion), m_outlinedBuddies(outlinedBuddies) {
    installNotchViews(engine, clock, reduceMotion, artworkCache);
}

std::unique_ptr<NotchPanelWindow> X11NotchPanelFactory::makePanelWindow(NotchViewModel& model,
                                                                        DeskActions& actions) {
    auto ruda = std::make_unique<RudaPresenter>(model, actions,
                                                std::make_unique<DeskWidgets>(m_widgetKinds, model, actions));
    auto window = std::make_unique<X11NotchWindow>(
        engine, escapeGrab, std::make_unique<NotchRootPresenter>(model),
        std::make_unique<DropLanesPresenter>(model), std::move(ruda), &m_drops,
        std::make_unique<TrayShelfPresenter>(model, actions, m_trayShelf),
        m_mediaCardMaker ? m_mediaCardMaker(model, actions) : nullptr);
    // Held weakly: the actions and the window are torn down separately.
    actions.setMenuPopper([shown = QPointer<X11NotchWindow>(window.get())](const NotchMenu& menu, QPoint at) {
        if (shown) {
            shown->popUpViewMenu(menu, at);
        }
    });
    return window;
}

std::unique_ptr<NotchBackdropWindow> X11NotchPanelFactory::makeBackdropWindow() {
    return std::make_unique<X11BackdropWindow>();
}

std::unique_ptr<BuddyPanelWindow> X11NotchPanelFactory::makeBuddyWindow() {
    return std::make_unique<X11BuddyWindow>(engine, m_reduceMotion, m_outlinedBuddies);
}

} // namespace vumo::app
