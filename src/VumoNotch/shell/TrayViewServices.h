#pragma once

#include "VumoNotch/desk/tray/TrayDragSupport.h"
#include "VumoNotch/desk/tray/TrayMoveWatch.h"
#include "VumoNotch/window/PreviewWindow.h"
#include "VumoNotch/window/QtDragSession.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"

class QQmlEngine;

namespace vumo::platform {
class Scheduler;
}
namespace vumo::services {
class TrayStore;
}

namespace vumo::app {

class TrayDragState;

// What the Tray's views reach beyond their notch, one each for the application: the drags out of
// the Tray, the watch that takes moved items off it once their files have gone, and the preview
// window. Main thread only.
class TrayViewServices {
public:
    // Everything given must outlive this object; `engine` has the notch's views installed.
    TrayViewServices(QQmlEngine& engine, platform::Scheduler& scheduler, TrayDragState& dragState);

    // From now on a drag that ended as a move takes its items off `store` once their files are gone.
    void takeMovesOff(services::TrayStore& store);

    TrayDragSupport& dragSupport() { return m_dragSupport; }
    PreviewWindow& preview() { return m_preview; }

private:
    QtDragSession m_session;
    TrayDragSupport m_dragSupport;
    TrayMoveWatch m_moves;
    // Before the window, which reads on it until it goes.
    platform::ThreadSerialQueue m_previewQueue{"app.tolvane.notch.preview"};
    PreviewWindow m_preview;
};

} // namespace vumo::app
