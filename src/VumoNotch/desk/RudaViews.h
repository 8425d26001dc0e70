#pragma once

class QQmlEngine;

namespace vumo::kit {
class ClockSource;
class ReduceMotionSetting;
} // namespace vumo::kit

namespace vumo::app {

class ArtworkCache;

// Makes the QML module "VumoDesk" (the Desk, the Tray and every widget) available to an engine,
// together with the notch's own module "VumoNotch" its views draw with. The three services must
// outlive the engine. Call it once per engine before loading any of the Desk's QML files.
void installRudaViews(QQmlEngine& engine, const kit::ClockSource& clock,
                      const kit::ReduceMotionSetting& reduceMotion, ArtworkCache& artworkCache);

} // namespace vumo::app
