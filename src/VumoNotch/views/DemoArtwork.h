#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vumo::app {

// The demo's stand-in for album art: a rounded tile shaded warm grey from its top leading corner to
// its bottom trailing one.
class DemoArtwork : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double radius MEMBER m_radius NOTIFY radiusChanged)

public:
    explicit DemoArtwork(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

signals:
    void radiusChanged();

private:
    double m_radius = 0;
};

} // namespace vumo::app
