#pragma once

#include "VumoNotch/desk/tray/DragSession.h"

#include <QStringList>

namespace vumo::app {

class TrayDragState;

// Runs the Tray's drags out of the application: every notch is told a drag of ours is under way for
// exactly as long as the session runs, so none takes it back. Main thread only.
class TrayDragSource {
public:
    TrayDragSource(DragSession& session, TrayDragState& state) : m_session(session), m_state(state) {}

    // Drags the files at `paths` offering `offered`; true when it was offered as a move and the
    // receiver ended it as one. An empty list drags nothing and tells nobody.
    bool drag(const QStringList& paths, DragOperation offered);

private:
    DragSession& m_session;
    TrayDragState& m_state;
};

} // namespace vumo::app
