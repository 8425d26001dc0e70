#include "VumoNotch/window/X11NotchPanelFactory.h"

#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/RudaPresenter.h"
#include "VumoNotch/desk/RudaViews.h"
#include "VumoNotch/desk/tray/TrayShelfPresenter.h"
#include "VumoNotch/views/DropLanesPresenter.h"
#include "VumoNotch/views/NotchRootPresenter.h"
#include "VumoNotch/window/X11BackdropWindow.h"
#include "VumoNotch/window/X11BuddyWindow.h"
#include "VumoNotch/window/X11NotchWindow.h"

namespace vumo::app {

X11NotchPanelFactory::X11NotchPanelFactory(const kit::ClockSource& clock,
                                           const kit::ReduceMotionSetting& reduceMotion,
                                           ArtworkCache& artworkCache, const RudaActionsEnvironment& ruda,
                                           bool outlinedBuddies)
    : m_reduceMotion(reduceMotion), m_ruda(ruda), m_outlinedBuddies(outlinedBuddies) {
    installRudaViews(engine, clock, reduceMotion, artworkCache);
}

std::unique_ptr<NotchPanelWindow> X11NotchPanelFactory::makePanelWindow(NotchViewModel& model) {
    auto owned = std::make_unique<RudaActions>(model, m_ruda);
    RudaActions& actions = *owned;
    auto ruda = std::make_unique<RudaPresenter>(model, actions, &m_ruda.hub,
                                                std::make_unique<RudaWidgets>(m_widgetKinds, model, actions));
    auto window = std::make_unique<X11NotchWindow>(
        engine, escapeGrab, std::make_unique<NotchRootPresenter>(model),
        std::make_unique<DropLanesPresenter>(model), std::move(ruda), &m_drops,
        std::make_unique<TrayShelfPresenter>(model, actions, m_trayShelf),
        m_mediaCardMaker ? m_mediaCardMaker(model, actions) : nullptr, std::move(owned));
    // Held weakly: the window drops its views before the actions they call.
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
