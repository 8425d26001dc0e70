#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vumo::app {

// A circle's outline trimmed from the top, clockwise, to a fraction of the whole (clamped to 0 to 1;
// not a number draws nothing), with round caps and no track, inside the item's square.
class ProgressRingItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(ProgressRing)
    Q_PROPERTY(double fraction READ fraction WRITE setFraction NOTIFY fractionChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(double lineWidth READ lineWidth WRITE setLineWidth NOTIFY lineWidthChanged)

public:
    explicit ProgressRingItem(QQuickItem* parent = nullptr);

    double fraction() const { return m_fraction; }
    void setFraction(double fraction);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width);

    void paint(QPainter* painter) override;

signals:
    void fractionChanged();
    void colorChanged();
    void lineWidthChanged();

private:
    double m_fraction = 0;
    QColor m_color = Qt::white;
    double m_lineWidth = 2.5;
};

} // namespace vumo::app
