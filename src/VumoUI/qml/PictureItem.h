#pragma once

#include <QQuickItem>

namespace vumo::ui {

// An item whose contents are pictures made for its size: they are drawn afresh when its size or the
// screen's pixel ratio changes, and when a subclass calls update() for a property of its own.
class PictureItem : public QQuickItem {
    Q_OBJECT

public:
    explicit PictureItem(QQuickItem* parent = nullptr);

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
};

} // namespace vumo::ui
