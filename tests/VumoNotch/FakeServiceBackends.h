#pragma once

#include "VumoNotch/core/surface/NotchWindowController.h"
#include "VumoPlatform/location/fake/FakeLocationManager.h"
#include "VumoPlatform/location/fake/FakeReverseGeocoder.h"
#include "VumoPlatform/pasteboard/fake/FakeGeneralPasteboard.h"
#include "VumoPlatform/runtime/fake/ManualSerialQueue.h"
#include "VumoPlatform/shortcuts/fake/FakeShortcutLibrary.h"
#include "VumoPlatform/weather/fake/FakeWeatherService.h"
#include "VumoPlatform/workspace/fake/FakeApplicationCatalog.h"
#include "VumoPlatform/workspace/fake/FakeFrontmostApplication.h"

namespace vumo::app {

// The platform facilities behind the window controller's shared services, as doubles.
struct FakeServiceBackends {
    SharedServiceBackends backends() {
        return {shortcutLibrary, applications, pasteboard, frontmost,
                clipboardImages, location,     placeNames, weather};
    }

    platform::FakeShortcutLibrary shortcutLibrary;
    platform::FakeApplicationCatalog applications;
    platform::FakeGeneralPasteboard pasteboard;
    platform::ManualSerialQueue clipboardImages;
    platform::FakeLocationManager location;
    platform::FakeReverseGeocoder placeNames;
    platform::FakeWeatherService weather;
    platform::FakeFrontmostApplication frontmost;
};

} // namespace vumo::app
