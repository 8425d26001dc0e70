#pragma once

#include "VumoNotch/core/buddy/BuddyPanelFactory.h"
#include "VumoNotch/core/surface/NotchPanelFactory.h"
#include "VumoNotch/desk/RudaScreen.h"
#include "VumoNotch/window/X11DropSupport.h"

#include <QQmlEngine>

#include <memory>
#include <optional>

namespace vumo::kit {
class ClockSource;
class ReduceMotionSetting;
} // namespace vumo::kit

namespace vumo::app {

class ArtworkCache;
class NotchViewModel;

// The real windows of every screen's notch on X11: a notch window showing the notch's root view
// bound to the screen's view model, the glow window and the buddy window below it. All of them share
// one QML engine. The factory must outlive the windows it makes.
class X11NotchPanelFactory final : public NotchPanelFactory, public BuddyPanelFactory {
public:
    // With `outlinedBuddies` every buddy window marks its drawing's frame with a red line.
    X11NotchPanelFactory(const kit::ClockSource& clock, const kit::ReduceMotionSetting& reduceMotion,
                         ArtworkCache& artworkCache, bool outlinedBuddies = false);

    // Notch windows made from now on take file drags with these parts.
    void setDropSupport(X11DropSupport drops) { m_drops = std::move(drops); }
    // Notch windows made from now on each get a Desk of their own made with these; without them a
    // notch shows no drawer.
    void setRudaScreens(RudaScreenEnvironment environment) { m_ruda.emplace(std::move(environment)); }

    // The QML engine every notch window shares, with the notch's views installed.
    QQmlEngine& qmlEngine() { return engine; }

    std::unique_ptr<NotchPanelWindow> makePanelWindow(NotchViewModel& model) override;
    std::unique_ptr<NotchBackdropWindow> makeBackdropWindow() override;
    std::unique_ptr<BuddyPanelWindow> makeBuddyWindow() override;

private:
    QQmlEngine engine;
    const kit::ReduceMotionSetting& m_reduceMotion;
    bool m_outlinedBuddies;
    X11DropSupport m_drops;
    std::optional<RudaScreenEnvironment> m_ruda;
};

} // namespace vumo::app
