#pragma once

#include "VumoNotch/views/DirectPaintedItem.h"
#include "VumoUI/paint/Layer.h"

#include <QColor>
#include <QtQml/qqmlregistration.h>

namespace vumo::app {

// The rounded ground of a settings card and its soft shadow, drawn beneath the card's content. The
// card fills the item but `margin` on every side, which the shadow spreads into: place the item
// `margin` outside the card. CardRim draws the card's upper half over the content. The shadowed
// ground is blurred once for each size, colour and screen scale, and kept as the card's one picture.
class CardBackdrop : public DirectPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor fill READ fill WRITE setFill NOTIFY fillChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(double margin READ margin CONSTANT)

public:
    explicit CardBackdrop(QQuickItem* parent = nullptr);

    QColor fill() const { return m_fill; }
    void setFill(const QColor& fill);
    double radius() const { return m_radius; }
    void setRadius(double radius);
    static constexpr double margin() { return 18; }

    // The card's ground over its shadow, for a card at `card` in drawing space.
    static ui::Layer shadowedCard(const QRectF& card, double radius, const QColor& fill, double scale);

signals:
    void fillChanged();
    void radiusChanged();

protected:
    Drawing drawing() const override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    QColor m_fill = Qt::black;
    double m_radius = 16;
    // Made when a frame first needs it after a change.
    mutable std::optional<ui::Layer> m_ground;
    mutable double m_groundScale = 0;
};

} // namespace vumo::app
