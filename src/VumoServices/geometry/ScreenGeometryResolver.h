#pragma once

#include "VumoKit/support/Geometry.h"
#include "VumoPlatform/screens/ScreenFacts.h"
#include "VumoServices/geometry/NotchGeometry.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace vumo::services {

// Measures a screen and places its notch area: over the camera housing where there is one, else a
// handle of the user's size centred at the top.
class ScreenGeometryResolver {
public:
    ScreenGeometryResolver() = delete;

    // The machine model is read only for a screen that reports a camera housing without both areas
    // beside it.
    static NotchGeometry geometry(const platform::ScreenFacts& screen, double widthAdjust,
                                  double heightAdjust, kit::Size handlerSize,
                                  const std::function<std::string()>& machineModel);

    // The width of the camera housing by machine model; 180 for any model not listed.
    static double notchWidth(std::string_view machineModel);
    // The machine's model name from the firmware (device tree, else DMI); empty when unreadable.
    static std::string machineModel(const std::filesystem::path& root = "/");
};

} // namespace vumo::services
