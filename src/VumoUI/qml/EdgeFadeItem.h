#pragma once

#include "VumoUI/qml/PictureItem.h"

#include <QColor>
#include <QtQml/qqmlregistration.h>

namespace vumo::ui {

// A band of one colour that fades out towards its middle: from the top edge over `topFade` of the
// item's height, and from the bottom edge over `bottomFade` of it; clear in between. It is drawn from
// a picture one pixel wide, made for the item's height and stretched across. A Rectangle's gradient
// is drawn afresh at each opacity, and the raster engine keeps a colour table for every opacity it
// meets: some hundreds of kilobytes once a view has faded in and out.
class EdgeFadeItem : public PictureItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(EdgeFade)
    Q_PROPERTY(QColor color MEMBER m_color NOTIFY colorChanged)
    Q_PROPERTY(double topFade MEMBER m_topFade NOTIFY topFadeChanged)
    Q_PROPERTY(double bottomFade MEMBER m_bottomFade NOTIFY bottomFadeChanged)

public:
    explicit EdgeFadeItem(QQuickItem* parent = nullptr);

signals:
    void colorChanged();
    void topFadeChanged();
    void bottomFadeChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;

private:
    QColor m_color = Qt::black;
    double m_topFade = 0;
    double m_bottomFade = 0;
};

} // namespace vumo::ui
