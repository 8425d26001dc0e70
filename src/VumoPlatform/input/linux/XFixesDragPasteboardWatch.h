#pragma once

#include "VumoPlatform/input/DragPasteboardWatch.h"

#include <memory>

namespace vumo::platform {

namespace xcb {
class SelectionWatch;
}

// The X11 drag selection's owner changes, told by XFixes on Qt's own connection: every drag that
// starts takes the selection anew, so their count is the change count, and reading it costs nothing.
// The pointer's buttons are asked of the server, the Alt key of Qt. Make it on the GUI thread.
class XFixesDragPasteboardWatch final : public DragPasteboardWatch {
public:
    XFixesDragPasteboardWatch();
    ~XFixesDragPasteboardWatch() override;
    XFixesDragPasteboardWatch(const XFixesDragPasteboardWatch&) = delete;
    XFixesDragPasteboardWatch& operator=(const XFixesDragPasteboardWatch&) = delete;

    // False when the server could not be reached or has no XFixes: the count then never changes.
    bool isWatching() const;

    long changeCount() const override;
    bool leftButtonDown() const override;
    bool altKeyDown() const override;

private:
    std::unique_ptr<xcb::SelectionWatch> m_selection;
};

} // namespace vumo::platform
