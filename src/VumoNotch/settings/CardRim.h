#pragma once

#include "VumoNotch/settings/CardBackdrop.h"

#include <QColor>
#include <QImage>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace vumo::app {

// The upper half of a settings card, laid over its content: the hairline rim inside the rounded
// shape, and the corners outside it painted again as the page and the card's shadow look there. The
// software scene graph clips only to rectangles; this is what keeps the content (a last row's
// hairline) inside the rounded corners, on a page of one colour, `surround`. Placed like CardBackdrop.
// Only the four corners are kept as pictures, made again when the card's size or colours change.
class CardRim : public DirectPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor surround READ surround WRITE setSurround NOTIFY surroundChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(double margin READ margin CONSTANT)

public:
    explicit CardRim(QQuickItem* parent = nullptr);

    QColor surround() const { return m_surround; }
    void setSurround(const QColor& surround);
    double radius() const { return m_radius; }
    void setRadius(double radius);
    static constexpr double margin() { return CardBackdrop::margin(); }

signals:
    void surroundChanged();
    void radiusChanged();

protected:
    Drawing drawing() const override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    struct Corner {
        QRectF rect;    // in the item's coordinates
        QImage picture; // at the screen's scale
    };

    void forgetCorners();

    QColor m_surround = Qt::black;
    double m_radius = 16;
    // Made when a frame first needs them after a change.
    mutable std::vector<Corner> m_corners;
    mutable double m_cornersScale = 0;
};

} // namespace vumo::app
