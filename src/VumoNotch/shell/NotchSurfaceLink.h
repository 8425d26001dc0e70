#pragma once

#include "VumoKit/activity/ActivityCoordinator.h"
#include "VumoKit/activity/ActivityInteraction.h"
#include "VumoKit/activity/ActivityPayload.h"
#include "VumoKit/notch/NotchEffect.h"
#include "VumoNotch/bridge/ActivitySurface.h"
#include "VumoNotch/core/surface/NotchApplicationHost.h"
#include "VumoNotch/shell/PillActions.h"
#include "VumoServices/nowplaying/NowPlayingSource.h"

#include <QImage>
#include <QObject>

#include <string>

namespace vumo::app {

class NotchViewModel;
class NotchWindowController;

// Carries what the coordinator decides to every screen's notch, in the controller's table order, and
// what the notches hand back: swipes to the coordinator, transport commands to the now-playing
// source, pill clicks to the system. While it lives it is the controller's model host, for every
// screen's notch. Main thread only.
class NotchSurfaceLink final : public QObject, public ActivitySurface, public NotchApplicationHost {
public:
    // Everything given must outlive the link; `media` is none when the helper is missing.
    NotchSurfaceLink(NotchWindowController& controller, kit::ActivityCoordinator& coordinator,
                     PillActions& actions, services::NowPlayingSource* media, QObject* parent = nullptr);
    ~NotchSurfaceLink() override;

    void present(const kit::ActivityPayload& payload) override;
    void activityTimedOut() override;
    bool isAnyDrawerOpen() const override;
    void showCurrent() override;

    void setNowPlayingEverywhere(const services::NowPlayingState& state);
    void storeMirroredFrame(const std::string& identifier, const QImage& frame);

    void sendMedia(const services::MediaCommand& command) override;
    // The effects a view model hands over instead of carrying them out.
    void handleEffect(const kit::NotchEffect& effect) override;
    // Nothing on this desktop sends files to nearby devices.
    bool isSharingAvailable() const override { return false; }
    // A pill's click action.
    void perform(const kit::ActivityInteraction& interaction);
    // A swipe on a pill: the coordinator moves on and the notches follow at once.
    void cycleActivity(bool forward);
    void dismissActivity();

private:
    template <typename F>
    void forEachModel(F f) const;

    NotchWindowController& m_controller;
    kit::ActivityCoordinator& m_coordinator;
    PillActions& m_actions;
    services::NowPlayingSource* m_media;
};

} // namespace vumo::app
