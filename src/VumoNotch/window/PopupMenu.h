#pragma once

#include "VumoNotch/core/surface/NotchMenu.h"

#include <QPoint>

class QWindow;

namespace vumo::app {

// Pops `menu` up at `globalPosition` (in Qt's screen coordinates) over `parent` and returns at once;
// the chosen entry's action runs on the main thread, and the menu goes away when it closes. Needs the
// widgets application; without it nothing is shown.
void popUpMenu(const NotchMenu& menu, QWindow& parent, QPoint globalPosition);

} // namespace vumo::app
