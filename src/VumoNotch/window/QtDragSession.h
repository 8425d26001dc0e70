#pragma once

#include "VumoNotch/desk/tray/DragSession.h"

#include <QObject>

namespace vumo::app {

// Drags files out of the application with Qt's drag and drop (XDND on X11). The receiver gets the
// files' URLs and nothing else; the pointer carries their type icons stacked. Lives as long as the
// application, because it is the parent of every drag it starts. Main thread only.
class QtDragSession final : public QObject, public DragSession {
    Q_OBJECT

public:
    explicit QtDragSession(QObject* parent = nullptr);

    DragOperation run(const QStringList& paths, DragOperation offered) override;
};

} // namespace vumo::app
