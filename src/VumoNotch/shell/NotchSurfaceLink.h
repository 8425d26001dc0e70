#pragma once

#include "VumoKit/activity/ActivityCoordinator.h"
#include "VumoKit/activity/ActivityInteraction.h"
#include "VumoKit/activity/ActivityPayload.h"
#include "VumoKit/notch/NotchEffect.h"
#include "VumoNotch/bridge/ActivitySurface.h"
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
// source, pill clicks to the system. Main thread only.
class NotchSurfaceLink final : public QObject, public ActivitySurface {
public:
    // Everything given must outlive the link; `media` is none when the helper is missing.
    NotchSurfaceLink(NotchWindowController& controller, kit::ActivityCoordinator& coordinator,
                     PillActions& actions, services::NowPlayingSource* media, QObject* parent = nullptr);

    // Gives a view model the link's handlers for its transport commands and effects.
    void wire(NotchViewModel& model);

    void present(const kit::ActivityPayload& payload) override;
    void activityTimedOut() override;
    bool isAnyDrawerOpen() const override;
    void showCurrent() override;

    void setNowPlayingEverywhere(const services::NowPlayingState& state);
    void storeMirroredFrame(const std::string& identifier, const QImage& frame);

    // The effects a view model hands over instead of carrying them out.
    void handleEffect(const kit::NotchEffect& effect);
    // A pill's click action.
    void perform(const kit::ActivityInteraction& interaction);
    // A swipe on a pill: the coordinator moves on and the notches follow at once.
    void cycleActivity(bool forward);
    void dismissActivity();

private:
    void sendMedia(const services::MediaCommand& command);
    template <typename F>
    void forEachModel(F f) const;

    NotchWindowController& m_controller;
    kit::ActivityCoordinator& m_coordinator;
    PillActions& m_actions;
    services::NowPlayingSource* m_media;
};

} // namespace vumo::app
