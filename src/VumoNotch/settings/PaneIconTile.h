#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vumo::app {

// A pane's symbol on its small gradient tile, with a rim and a shadow in the tile's own colour. The
// tile sits centred in the item, `margin` from each edge, so that the shadow has room around it:
// place the item `margin` outside the tile's square.
class PaneIconTile : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // The pane's raw value; one that names no pane draws nothing.
    Q_PROPERTY(QString pane READ pane WRITE setPane NOTIFY paneChanged)
    Q_PROPERTY(double tileSize READ tileSize WRITE setTileSize NOTIFY tileSizeChanged)
    Q_PROPERTY(double margin READ margin NOTIFY tileSizeChanged)
    Q_PROPERTY(double symbolSize READ symbolSize WRITE setSymbolSize NOTIFY symbolSizeChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)

public:
    explicit PaneIconTile(QQuickItem* parent = nullptr);

    QString pane() const { return m_pane; }
    void setPane(const QString& pane);
    double tileSize() const { return m_tileSize; }
    void setTileSize(double size);
    double margin() const { return m_tileSize / 4; }
    double symbolSize() const { return m_symbolSize; }
    void setSymbolSize(double size);
    double radius() const { return m_radius; }
    void setRadius(double radius);

    void paint(QPainter* painter) override;

signals:
    void paneChanged();
    void tileSizeChanged();
    void symbolSizeChanged();
    void radiusChanged();

private:
    QString m_pane;
    double m_tileSize = 26;
    double m_symbolSize = 12.5;
    double m_radius = 7;
};

} // namespace vumo::app
