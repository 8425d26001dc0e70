#pragma once

#include "VumoNotch/core/buddy/BuddyPanelFactory.h"
#include "VumoNotch/core/surface/NotchPanelFactory.h"
#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/RudaWidgets.h"
#include "VumoNotch/desk/tray/TrayShelfEnvironment.h"
#include "VumoNotch/window/X11DropSupport.h"
#include "VumoNotch/window/X11EscapeKeyGrab.h"

#include <QQmlEngine>

#include <memory>

namespace vumo::kit {
class ClockSource;
class ReduceMotionSetting;
} // namespace vumo::kit

namespace vumo::app {

class ArtworkCache;
class NotchViewModel;

// The real windows of every screen's notch on X11: a notch window showing the notch's root view
// bound to the screen's view model, the glow window and the buddy window below it. All of them share
// one QML engine, and the notch windows the grab of Escape. The factory must outlive the windows it
// makes.
class X11NotchPanelFactory final : public NotchPanelFactory, public BuddyPanelFactory {
public:
    // The services and what `ruda` refers to must outlive the factory; each notch window gets Desk
    // actions of its own over them. With `outlinedBuddies` every buddy window marks its drawing's
    // frame with a red line.
    X11NotchPanelFactory(const kit::ClockSource& clock, const kit::ReduceMotionSetting& reduceMotion,
                         ArtworkCache& artworkCache, const RudaActionsEnvironment& ruda,
                         bool outlinedBuddies = false);

    // Notch windows made from now on take file drags with these parts.
    void setDropSupport(X11DropSupport drops) { m_drops = std::move(drops); }
    // The Desk widgets that notch windows made from now on can show.
    void setRudaWidgetKinds(RudaWidgetKinds kinds) { m_widgetKinds = std::move(kinds); }
    // Notch windows made from now on give their Tray shelf these parts.
    void setTrayShelfEnvironment(TrayShelfEnvironment environment) { m_trayShelf = std::move(environment); }

    // The QML engine every notch window shares, with the notch's views installed.
    QQmlEngine& qmlEngine() { return engine; }
    // The expanded now-playing card of notch windows made from now on; without one the card's
    // state shows the bare outline.
    void setMediaCardMaker(PresenterMaker maker) { m_mediaCardMaker = std::move(maker); }

    std::unique_ptr<NotchPanelWindow> makePanelWindow(NotchViewModel& model) override;
    std::unique_ptr<NotchBackdropWindow> makeBackdropWindow() override;
    std::unique_ptr<BuddyPanelWindow> makeBuddyWindow() override;

private:
    QQmlEngine engine;
    X11EscapeKeyGrab escapeGrab;
    const kit::ReduceMotionSetting& m_reduceMotion;
    RudaActionsEnvironment m_ruda;
    bool m_outlinedBuddies;
    X11DropSupport m_drops;
    RudaWidgetKinds m_widgetKinds;
    TrayShelfEnvironment m_trayShelf;
    PresenterMaker m_mediaCardMaker;
};

} // namespace vumo::app
