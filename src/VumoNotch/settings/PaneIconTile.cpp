/*
 * Draws a settings pane's symbol on a rounded gradient tile with a soft shadow. Each setter stores
 * a changed value, emits its signal and asks for a repaint, while an unchanged value does neither.
 * paint() then reads the stored values, looks up the pane's colours and symbol, and draws tile,
 * rim and glyph into one layer that goes onto the item with its shadow.
 */
#include "VumoNotch/settings/PaneIconTile.h"

#include "VumoNotch/settings/SettingsPane.h"
#include "VumoUI/paint/Layer.h"
#include "VumoUI/symbols/SymbolCatalogue.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

namespace vumo::app {

PaneIconTile::PaneIconTile(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // margin() is a quarter of the tile, so the default 26 gives 6.5 on each side and an implicit
    // side of 39.
    setImplicitSize(m_tileSize + 2 * margin(), m_tileSize + 2 * margin());
}

void PaneIconTile::setTileSize(double size) {
    if (size != m_tileSize) {
        m_tileSize = size;
        // margin() reads m_tileSize, so the new size has to be stored before this.
        setImplicitSize(m_tileSize + 2 * margin(), m_tileSize + 2 * margin());
        emit tileSizeChanged();
        update();
    }
}

void PaneIconTile::setPane(const QString& pane) {
    if (pane != m_pane) {
        m_pane = pane;
        emit paneChanged();
        update();
    }
}

void PaneIconTile::setSymbolSize(double size) {
    if (size != m_symbolSize) {
        m_symbolSize = size;
        emit symbolSizeChanged();
        update();
    }
}

void PaneIconTile::setRadius(double radius) {
    if (radius != m_radius) {
        m_radius = radius;
        emit radiusChanged();
        update();
    }
}

void PaneIconTile::paint(QPainter* painter) {
    const std::optional<SettingsPane> pane = kit::fromRawValue<SettingsPane>(m_pane.toStdString());
    // The setters accept any string and any size, so both are checked here, before lookOf() needs
    // a real case.
    if (!pane || m_tileSize <= 0) {
        return;
    }
    const PaneLook& look = lookOf(*pane);
    const QColor top = QColor::fromRgb(look.top);
    const QColor bottom = QColor::fromRgb(look.bottom);
    const double size = m_tileSize;
    const QRectF tile((width() - size) / 2, (height() - size) / 2, size, size);
    const double scale = window() != nullptr ? window()->effectiveDevicePixelRatio() : 1.0;
    const double radius = m_radius;
    const double symbolSize = m_symbolSize;

    // The layer reaches size / 4 beyond the tile, the same as margin(): at 26 that is 6.5, against
    // a shadow radius of about 2.9.
    ui::Layer layer = ui::Layer::render(tile, size / 4, scale, [&](QPainter& p) {
        QPainterPath shape;
        shape.addRoundedRect(tile, radius, radius);
        QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
        fill.setColorAt(0, top);
        fill.setColorAt(1, bottom);
        p.fillPath(shape, fill);

        QLinearGradient rim(tile.topLeft(), tile.bottomLeft());
        rim.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.35f));
        rim.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0.06f));
        p.setPen(QPen(QBrush(rim), 0.5));
        p.setBrush(Qt::NoBrush);
        // A pen 0.5 wide straddles its path, so the path moves in by 0.25 to keep the rim inside
        // the tile, and the corner radius shrinks with it.
        p.drawRoundedRect(tile.adjusted(0.25, 0.25, -0.25, -0.25), radius - 0.25, radius - 0.25);

        QFont font = ui::SymbolCatalogue::font(symbolSize);
        font.setWeight(QFont::DemiBold);
        p.setFont(font);
        const QString glyph = ui::SymbolCatalogue::glyph(look.symbol);
        p.setPen(QColor::fromRgbF(0, 0, 0, 0.25f));
        // The faint dark copy goes down first, half a unit lower, so that the white glyph covers
        // all but its lower edge.
        p.drawText(tile.translated(0, 0.5), Qt::AlignCenter, glyph);
        p.setPen(Qt::white);
        p.drawText(tile, Qt::AlignCenter, glyph);
    });
    QColor shadow = bottom;
    shadow.setAlphaF(0.35f);
    layer.withShadow(shadow, size / 9, QPointF(0, 1)).draw(*painter);
}

} // namespace vumo::app
