#pragma once

#include "VumoNotch/core/surface/NotchPanelFactory.h"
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
// bound to the screen's view model, and the glow window below it. All notch windows share one QML
// engine and the grab of Escape. The factory must outlive the windows it makes.
class X11NotchPanelFactory final : public NotchPanelFactory {
public:
    // The three services must outlive the factory.
    X11NotchPanelFactory(const kit::ClockSource& clock, const kit::ReduceMotionSetting& reduceMotion,
                         ArtworkCache& artworkCache);

    std::unique_ptr<NotchPanelWindow> makePanelWindow(NotchViewModel& model) override;
    std::unique_ptr<NotchBackdropWindow> makeBackdropWindow() override;

private:
    QQmlEngine engine;
    X11EscapeKeyGrab escapeGrab;
};

} // namespace vumo::app
