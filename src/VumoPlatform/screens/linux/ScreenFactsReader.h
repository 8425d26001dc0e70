#pragma once

#include "VumoPlatform/screens/ScreenCoordinates.h"
#include "VumoPlatform/screens/ScreenFacts.h"

#include <cstdint>

class QScreen;

namespace vumo::platform {

// Screen facts from Qt. Linux screens have no camera housing: no top inset and no auxiliary areas.
class ScreenFactsReader {
public:
    // Coordinates relative to the application's primary screen.
    static ScreenFacts read(const QScreen& screen);
    static ScreenFacts read(const QScreen& screen, const ScreenCoordinates& coordinates);

    // A stable, non-zero number for the screen: its RandR output on X11, else derived from its name.
    static std::uint32_t displayID(const QScreen& screen);
    // The name-derived number, never 0.
    static std::uint32_t displayID(const QString& screenName);
};

} // namespace vumo::platform
