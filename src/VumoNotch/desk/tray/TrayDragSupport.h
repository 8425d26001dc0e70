#pragma once

#include "VumoNotch/desk/tray/TrayDragSource.h"

#include <QObject>
#include <QStringList>

#include <functional>

namespace vumo::app {

// What every Tray drag handle of the application drags through: the drag session and the state
// that keeps the notches from taking the drag back. One per application, given to the handles as
// their `support`. Main thread only.
class TrayDragSupport : public QObject {
    Q_OBJECT

public:
    TrayDragSupport(DragSession& session, TrayDragState& state, QObject* parent = nullptr);

    // Drags the files at `paths` offering `offered` and returns once the drag is over: true when
    // the receiver ended a move drag as a move. No second drag starts while one runs.
    bool drag(const QStringList& paths, DragOperation offered);

    // Told the paths of every drag that ended as a move, also when the handle it started from went
    // away meanwhile (the drawer closed during the drag).
    void setOnMovedOut(std::function<void(const QStringList& paths)> onMovedOut) {
        m_onMovedOut = std::move(onMovedOut);
    }

private:
    TrayDragSource m_source;
    bool m_running = false;
    std::function<void(const QStringList&)> m_onMovedOut;
};

} // namespace vumo::app
