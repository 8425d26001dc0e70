#pragma once

#include "VumoNotch/views/DeskWidgets.h"

namespace vumo::kit {
class ClockSource;
}
namespace vumo::platform {
class ApplicationCatalog;
class Scheduler;
} // namespace vumo::platform

namespace vumo::app {

class ArtworkCache;

// What the Desk widgets' presenters are made with besides their notch's model and actions; each
// outlives every notch.
struct DeskWidgetServices {
    const kit::ClockSource& clock;
    platform::Scheduler& scheduler;
    ArtworkCache& artwork;
    platform::ApplicationCatalog& applications;
};

// Every kind of Desk widget the application can show, by widget id.
DeskWidgetKinds deskWidgetKinds(const DeskWidgetServices& services);

} // namespace vumo::app
