#pragma once

#include "VumoUI/qml/PictureItem.h"

#include <QColor>
#include <QtQml/qqmlregistration.h>

namespace vumo::ui {

// The notch outline filled (and optionally stroked) over the item's whole rectangle; only points
// inside the outline count as inside the item. Both radii can be animated. The outline is drawn from
// pictures of its two ends and of one column of its middle, stretched between them, so that an open
// drawer's outline keeps some tens of kilobytes of pictures rather than two copies of its whole area.
class NotchShapeItem : public PictureItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(NotchShape)
    Q_PROPERTY(double topRadius MEMBER m_topRadius NOTIFY topRadiusChanged)
    Q_PROPERTY(double bottomRadius MEMBER m_bottomRadius NOTIFY bottomRadiusChanged)
    Q_PROPERTY(QColor fillColor MEMBER m_fillColor NOTIFY fillColorChanged)
    Q_PROPERTY(QColor strokeColor MEMBER m_strokeColor NOTIFY strokeColorChanged)
    Q_PROPERTY(double strokeWidth MEMBER m_strokeWidth NOTIFY strokeWidthChanged)

public:
    explicit NotchShapeItem(QQuickItem* parent = nullptr);

    bool contains(const QPointF& point) const override;

signals:
    void topRadiusChanged();
    void bottomRadiusChanged();
    void fillColorChanged();
    void strokeColorChanged();
    void strokeWidthChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;

private:
    double m_topRadius = 0;
    double m_bottomRadius = 0;
    QColor m_fillColor = Qt::black;
    QColor m_strokeColor = Qt::transparent;
    double m_strokeWidth = 0;
};

} // namespace vumo::ui
