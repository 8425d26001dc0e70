#pragma once

#include "VumoKit/activity/ActivityInteraction.h"
#include "VumoKit/activity/ActivityPayload.h"
#include "VumoKit/notch/NotchEffect.h"
#include "VumoNotch/bridge/ActivityBridge.h"

#include <QImage>
#include <QObject>

#include <functional>
#include <string>

namespace vumo::app {

class NotchViewModel;
class NotchWindowController;

// Carries what the coordinator decides to every screen's notch, in the controller's table order, and
// what the notches hand back (their effects and transport commands) to the bridge. Main thread only.
class NotchSurfaceLink final : public QObject {
public:
    // What a pill's click may ask of the rest of the system.
    struct Actions {
        std::function<void(const kit::Url&)> openURL;
        std::function<void(const std::string& identifier)> pressMenuExtra;
    };

    // The controller must outlive the link.
    NotchSurfaceLink(NotchWindowController& controller, Actions actions, QObject* parent = nullptr);

    // The bridge the effects go to; it must outlive the link.
    void setBridge(ActivityBridge& bridge) { m_bridge = &bridge; }
    // The bridge's way to the notches; each callback does nothing once the link is gone.
    ActivityBridge::Surface bridgeSurface();
    // Gives a view model the link's handlers for its transport commands and effects.
    void wire(NotchViewModel& model);

    void presentEverywhere(const kit::ActivityPayload& payload);
    void timeOutEverywhere();
    // Every notch shows the coordinator's current payload, or closes when there is none.
    void syncCoordinatorToSurface();
    // Whether the drawer of some screen's notch is open.
    bool anyDrawerOpen() const;
    void setNowPlayingEverywhere(const services::NowPlayingState& state);
    void storeMirroredFrame(const std::string& identifier, const QImage& frame);

    // The effects a view model hands over instead of carrying them out.
    void handleEffect(const kit::NotchEffect& effect);
    // A pill's click action.
    void perform(const kit::ActivityInteraction& interaction);

private:
    void sendMedia(const services::MediaCommand& command);
    template <typename F>
    void forEachModel(F f) const;

    NotchWindowController& m_controller;
    Actions m_actions;
    ActivityBridge* m_bridge = nullptr;
};

} // namespace vumo::app
