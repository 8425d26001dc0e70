#pragma once

class QQmlEngine;

namespace vumo::kit {
class ClockSource;
class ReduceMotionSetting;
} // namespace vumo::kit

namespace vumo::app {

class ArtworkCache;

// Makes the QML module "VumoNotch" (and the design kit's "VumoUI" it builds on) available to an
// engine and gives its views their environment. The three services must outlive the engine. Call it
// once per engine before loading any of the notch's QML files.
void installNotchViews(QQmlEngine& engine, const kit::ClockSource& clock,
                       const kit::ReduceMotionSetting& reduceMotion, ArtworkCache& artworkCache);

} // namespace vumo::app
