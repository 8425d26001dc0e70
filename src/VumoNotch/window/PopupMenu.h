#pragma once

#include "VumoNotch/core/surface/NotchMenu.h"

#include <QPoint>

class QWindow;

namespace vumo::app {

// Pops `menu` up at `globalPosition` (in Qt's screen coordinates) over `parent` and returns at once;
// the chosen entry's action runs on the main thread, and the menu goes away when it closes. Needs the
// widgets application; without it nothing is shown.
void popUpMenu(const NotchMenu& menu, QWindow& parent, QPoint globalPosition);

// Whether a menu is up. Our windows then stay where they are in the stack: raising one would put it
// over the menu, since without a window manager nothing keeps menus on top.
bool menuShowing();

} // namespace vumo::app
