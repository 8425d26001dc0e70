#pragma once

#include "VumoNotch/desk/RudaWidgets.h"

namespace vumo::kit {
class ClockSource;
}
namespace vumo::platform {
class ApplicationCatalog;
class HapticFeedback;
class Scheduler;
class SettingsPages;
} // namespace vumo::platform

namespace vumo::app {

class ArtworkCache;
class ArtworkTint;
class MirrorCameras;

// What the Desk widgets' presenters are made with besides their notch's model and actions; each
// outlives every notch.
struct RudaWidgetEnvironment {
    const kit::ClockSource& clock;
    platform::Scheduler& scheduler;
    ArtworkCache& artwork;
    platform::ApplicationCatalog& applications;
    // The accent colour of album art, one cache for the application.
    ArtworkTint& tint;
    // The ticks of the timer widget's wheels.
    platform::HapticFeedback& haptics;
    // The desktop's settings pages, for the weather widget's location switch.
    platform::SettingsPages& settingsPages;
    // The camera the mirror widget shows.
    MirrorCameras& mirrorCameras;
};

// Every kind of Desk widget the application can show, by widget id.
RudaWidgetKinds rudaWidgetKinds(const RudaWidgetEnvironment& services);

// Makes the presenter of a notch's expanded now-playing card.
PresenterMaker mediaCardMaker(const RudaWidgetEnvironment& services);

} // namespace vumo::app
