#pragma once

#include <string>

namespace vumo::app {

class NotchWindowController;

// Four lines per display, in the controller's table order: size, notch, origin, menu bar and scale.
// Printed at launch and shown in the About pane.
std::string geometryReport(const NotchWindowController& controller);

} // namespace vumo::app
