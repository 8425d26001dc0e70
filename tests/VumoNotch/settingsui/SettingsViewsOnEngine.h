#pragma once

#include "VumoKit/fake/FixedReduceMotion.h"
#include "VumoKit/fake/ManualClock.h"
#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoNotch/settings/SettingsViews.h"
#include "VumoNotch/views/NotchViews.h"
#include "VumoPlatform/runtime/fake/ManualSerialQueue.h"

#include <QQmlEngine>

namespace vumo::test {

// What the settings window's QML modules need of the notch's views: a manual clock, motion not
// reduced and an artwork cache whose queue never runs. Declare it before the scene whose engine it
// installs on, so it outlives what the engine loads.
class SettingsViewsOnEngine {
public:
    void install(QQmlEngine& engine) {
        app::installNotchViews(engine, clock, reduceMotion, artworkCache);
        app::installSettingsViews(engine);
    }

    kit::ManualClock clock;
    kit::FixedReduceMotion reduceMotion{false};
    platform::ManualSerialQueue artworkQueue;
    app::ArtworkCache artworkCache{artworkQueue};
};

} // namespace vumo::test
