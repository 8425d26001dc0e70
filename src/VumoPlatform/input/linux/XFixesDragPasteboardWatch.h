#pragma once

#include "VumoPlatform/input/DragPasteboardWatch.h"

#include <cstdint>

struct xcb_connection_t;

namespace vumo::platform {

// The X11 drag selection's owner changes, told by XFixes on a connection of its own: every drag
// that starts takes the selection anew, so their count is the change count. The pointer's buttons
// are asked of the server, the Alt key of Qt.
class XFixesDragPasteboardWatch final : public DragPasteboardWatch {
public:
    XFixesDragPasteboardWatch();
    ~XFixesDragPasteboardWatch() override;
    XFixesDragPasteboardWatch(const XFixesDragPasteboardWatch&) = delete;
    XFixesDragPasteboardWatch& operator=(const XFixesDragPasteboardWatch&) = delete;

    // False when the server could not be reached or has no XFixes: the count then never changes.
    bool isWatching() const { return m_watching; }

    long changeCount() const override;
    bool leftButtonDown() const override;
    bool altKeyDown() const override;

private:
    xcb_connection_t* m_connection = nullptr;
    std::uint8_t m_firstEvent = 0;
    std::uint32_t m_root = 0;
    bool m_watching = false;
    // Notifications are counted when the count is read.
    mutable long m_changeCount = 0;
};

} // namespace vumo::platform
