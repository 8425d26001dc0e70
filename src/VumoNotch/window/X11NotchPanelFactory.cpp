/*
 * Builds the X11 windows for a screen's notch on one QML engine: the views are installed once at
 * construction, and each panel window then gets its own presenters, plus a Desk if its environment
 * was set beforehand.
 */
#include "VumoNotch/window/X11NotchPanelFactory.h"

#include "VumoNotch/desk/RudaViews.h"
#include "VumoNotch/views/DropLanesPresenter.h"
#include "VumoNotch/views/NotchRootPresenter.h"
#include "VumoNotch/window/X11BackdropWindow.h"
#include "VumoNotch/window/X11BuddyWindow.h"
#include "VumoNotch/window/X11NotchWindow.h"

namespace vumo::app {

X11NotchPanelFactory::X11NotchPanelFactory(const kit::ClockSource& clock,
                                           const kit::ReduceMotionSetting& reduceMotion,
                                           ArtworkCache& artworkCache, bool outlinedBuddies)
    : m_reduceMotion(reduceMotion), m_outlinedBuddies(outlinedBuddies) {
    // Runs before any notch window exists, since each one loads its root view from this engine in
    // its constructor.
    installRudaViews(engine, clock, reduceMotion, artworkCache);
}

std::unique_ptr<NotchPanelWindow> X11NotchPanelFactory::makePanelWindow(NotchViewModel& model) {
    RudaScreen ruda = m_ruda ? RudaScreen::make(model, *m_ruda) : RudaScreen();
    // Taken before the move below empties ruda; the object itself stays put when its ownership
    // passes to the window.
    RudaActions* actions = ruda.actions.get();
    // The window copies m_drops while being constructed, so a later setDropSupport does not reach
    // it.
    auto window = std::make_unique<X11NotchWindow>(engine, std::make_unique<NotchRootPresenter>(model),
                                                   std::make_unique<DropLanesPresenter>(model),
                                                   std::move(ruda), &m_drops);
    if (actions) {
        // Held weakly: the window drops its views before the actions they call.
        actions->setMenuPopper(
            [shown = QPointer<X11NotchWindow>(window.get())](const NotchMenu& menu, QPoint at) {
                if (shown) {
                    // Also marks the menu as shown, which keeps a right press from opening the
                    // notch's own menu too.
                    shown->popUpViewMenu(menu, at);
                }
            });
    }
    return window;
}

std::unique_ptr<NotchBackdropWindow> X11NotchPanelFactory::makeBackdropWindow() {
    return std::make_unique<X11BackdropWindow>();
}

std::unique_ptr<BuddyPanelWindow> X11NotchPanelFactory::makeBuddyWindow() {
    return std::make_unique<X11BuddyWindow>(engine, m_reduceMotion, m_outlinedBuddies);
}

} // namespace vumo::app
