/*
 * Brackets the session's run between two announcements, so observers hear true before it starts
 * and false before the caller gets the result.
 */
#include "VumoNotch/desk/tray/TrayDragSource.h"

#include "VumoNotch/desk/tray/TrayDragState.h"

namespace vumo::app {

bool TrayDragSource::drag(const QStringList& paths, DragOperation offered) {
    if (paths.isEmpty()) {
        return false;
    }
    m_state.announce(true);
    const DragOperation ended = m_session.run(paths, offered);
    m_state.announce(false);
    return offered == DragOperation::move && ended == DragOperation::move;
}

} // namespace vumo::app
