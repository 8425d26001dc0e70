#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vumo::app {

// The dark screen top behind the demo's notch: a gradient with three faint ghost windows low down,
// all clipped to the demo's rounded frame.
class DemoBackdrop : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double radius MEMBER m_radius NOTIFY radiusChanged)

public:
    explicit DemoBackdrop(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

signals:
    void radiusChanged();

private:
    double m_radius = 14;
};

} // namespace vumo::app
