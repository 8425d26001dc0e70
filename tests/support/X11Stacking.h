#pragma once

#include <QtGui/qwindowdefs.h>

#include <optional>

namespace vumo::test {

// Where `window` stands in the test X server's stacking order: the place, counted from the top, of the
// root window's child that holds it. Under a window manager that child is the manager's frame around
// the window; an unmanaged window is a child of the root itself. None when the window is not there.
std::optional<int> stackingPlace(WId window);

} // namespace vumo::test
