/*
 * Passes drags on to its source one at a time and reports each finished move to the callback.
 */
#include "VumoNotch/desk/tray/TrayDragSupport.h"

namespace vumo::app {

TrayDragSupport::TrayDragSupport(DragSession& session, TrayDragState& state, QObject* parent)
    : QObject(parent), m_source(session, state) {}

bool TrayDragSupport::drag(const QStringList& paths, DragOperation offered) {
    if (m_running) {
        return false;
    }
    m_running = true;
    const bool moved = m_source.drag(paths, offered);
    // Cleared before the callback runs, so a drag started from there is not refused.
    m_running = false;
    if (moved && m_onMovedOut) {
        m_onMovedOut(paths);
    }
    return moved;
}

} // namespace vumo::app
