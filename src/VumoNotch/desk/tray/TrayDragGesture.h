#pragma once

#include "VumoNotch/desk/tray/DragSession.h"

#include <QPointF>

#include <optional>

namespace vumo::app {

// One press, move and release on a Tray drag handle: the pointer must travel a little before a drag
// starts, so a slightly shaky click stays a click, and a press that became a drag is no click.
class TrayDragGesture {
public:
    // A drag starts once the pointer is more than this far (in pixels) from the press.
    static constexpr double threshold = 4;

    void press(QPointF at) { m_origin = at; }
    // Whether the drag starts with this move. A move with no press recorded starts it at once;
    // nothing to carry never starts one. A started drag forgets the press.
    bool move(QPointF at, bool carriesItems);
    // Whether this release ends a click; the press is forgotten either way.
    bool release();
    // The press is forgotten without a click.
    void cancel() { m_origin.reset(); }

    bool pressed() const { return m_origin.has_value(); }

private:
    std::optional<QPointF> m_origin;
};

// The single operation a drag offers: the setting's default, inverted while Alt is held.
DragOperation trayDragOperation(bool copyByDefault, bool alt);

} // namespace vumo::app
