#pragma once

#include "VumoNotch/desk/tray/TrayDragGesture.h"

#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace vumo::app {

// Laid over a Tray chip: a press and release is a click, a press dragged a few pixels further
// drags the chip's files out of the application through `support` (the application's
// TrayDragSupport; without one, clicks still work and nothing drags). Takes the left button only
// and no hover, so the chip's own hover keeps working underneath.
class TrayDragHandle : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // The stored paths a drag carries, in order.
    Q_PROPERTY(QStringList paths READ paths WRITE setPaths NOTIFY pathsChanged)
    // True: a plain drag copies and an Alt-drag moves; false: the other way round.
    Q_PROPERTY(bool copyByDefault READ copyByDefault WRITE setCopyByDefault NOTIFY copyByDefaultChanged)
    Q_PROPERTY(QObject* support READ support WRITE setSupport NOTIFY supportChanged)

public:
    explicit TrayDragHandle(QQuickItem* parent = nullptr);

    QStringList paths() const { return m_paths; }
    void setPaths(const QStringList& paths);
    bool copyByDefault() const { return m_copyByDefault; }
    void setCopyByDefault(bool copyByDefault);
    QObject* support() const { return m_support; }
    void setSupport(QObject* support);

signals:
    void pathsChanged();
    void copyByDefaultChanged();
    void supportChanged();
    // A press and release without a drag; `modifiers` are the release's Qt::KeyboardModifiers.
    void clicked(int modifiers);
    // A drag offered as a move ended as a move at the receiver.
    void moved();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;

private:
    QStringList m_paths;
    bool m_copyByDefault = true;
    QPointer<QObject> m_support;
    TrayDragGesture m_gesture;
};

} // namespace vumo::app
