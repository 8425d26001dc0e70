#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>

#include <functional>

namespace vumo::ui {

// A group of drawing rendered into an image of its own, so that it can be given shadows as one
// piece and then drawn wherever the painter's transform puts it.
class Layer {
public:
    // Renders `paint` for the drawing-space rectangle `bounds`, with `margin` points of room
    // around it for shadows, at `scale` pixels per point.
    static Layer render(const QRectF& bounds, double margin, double scale,
                        const std::function<void(QPainter&)>& paint);

    // This layer over its own shadow: its shape blurred with a Gaussian of standard deviation
    // radius / 2, in `color` (the colour's opacity multiplies the shape's), moved by `offset`.
    Layer withShadow(const QColor& color, double radius, QPointF offset = {}) const;

    // Draws the layer at its place in drawing space, at the given opacity.
    void draw(QPainter& painter, double opacity = 1) const;

    const QImage& image() const { return m_image; }
    QRectF rect() const { return m_rect; }

private:
    QImage m_image;
    QRectF m_rect; // what the image covers, in drawing space
    double m_scale = 1;
};

} // namespace vumo::ui
