#pragma once

#include "VumoPlatform/screens/ScreenFacts.h"

#include <cstdint>

class QScreen;
class QString;

namespace vumo::platform {

// Screen facts from Qt. Linux screens have no camera housing: no top inset and no auxiliary areas.
class ScreenFactsReader {
public:
    // Coordinates relative to the application's primary screen. The display number is stable and never
    // 0: the screen's RandR output on X11, else derived from its name.
    static ScreenFacts read(const QScreen& screen);

    // The name-derived number, never 0.
    static std::uint32_t displayID(const QString& screenName);
};

} // namespace vumo::platform
