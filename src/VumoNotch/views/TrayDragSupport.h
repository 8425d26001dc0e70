#pragma once

#include "VumoNotch/core/tray/TrayDragSource.h"

#include <QObject>

namespace vumo::app {

// What every Tray drag handle of the application drags through: the drag session and the notice
// that keeps the notches from taking the drag back. One per application, given to the handles as
// their `support`. Main thread only.
class TrayDragSupport : public QObject {
    Q_OBJECT

public:
    TrayDragSupport(DragSession& session, TrayDragState& state, kit::NotificationCenter& centre,
                    QObject* parent = nullptr);

    // Drags the files at `paths` offering `offered` and returns once the drag is over: true when
    // the receiver ended a move drag as a move. No second drag starts while one runs.
    bool drag(const QStringList& paths, DragOperation offered);

private:
    TrayDragSource m_source;
    bool m_running = false;
};

} // namespace vumo::app
