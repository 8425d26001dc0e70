#include "VumoNotch/desk/tray/TrayDragHandle.h"

#include "VumoNotch/desk/tray/TrayDragSupport.h"

#include <QMouseEvent>

namespace vumo::app {

TrayDragHandle::TrayDragHandle(QQuickItem* parent) : QQuickItem(parent) {
    setAcceptedMouseButtons(Qt::LeftButton);
}

void TrayDragHandle::setPaths(const QStringList& paths) {
    if (paths == m_paths) {
        return;
    }
    m_paths = paths;
    emit pathsChanged();
}

void TrayDragHandle::setCopyByDefault(bool copyByDefault) {
    if (copyByDefault == m_copyByDefault) {
        return;
    }
    m_copyByDefault = copyByDefault;
    emit copyByDefaultChanged();
}

void TrayDragHandle::setSupport(QObject* support) {
    if (support == m_support) {
        return;
    }
    m_support = support;
    emit supportChanged();
}

void TrayDragHandle::mousePressEvent(QMouseEvent* event) {
    m_gesture.press(event->scenePosition());
    event->accept();
}

void TrayDragHandle::mouseMoveEvent(QMouseEvent* event) {
    auto* support = qobject_cast<TrayDragSupport*>(m_support.data());
    if (!m_gesture.move(event->scenePosition(), support && !m_paths.isEmpty())) {
        event->accept();
        return;
    }
    event->accept();
    // The drag runs its own event loop, during which this chip may be rebuilt or go away; what it
    // needs is copied first and the handle is only touched again while it lives.
    const QStringList paths = m_paths;
    const DragOperation offered =
        trayDragOperation(m_copyByDefault, event->modifiers().testFlag(Qt::AltModifier));
    const QPointer<TrayDragHandle> alive(this);
    const bool movedOut = support->drag(paths, offered);
    if (alive && movedOut) {
        emit moved();
    }
}

void TrayDragHandle::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (m_gesture.release()) {
        emit clicked(static_cast<int>(event->modifiers().toInt()));
    }
}

void TrayDragHandle::mouseUngrabEvent() {
    m_gesture.cancel();
}

} // namespace vumo::app
