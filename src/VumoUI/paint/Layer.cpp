/*
 * Records drawing into an off-screen image, derives blurred shadows from its alpha and composites
 * the result back into drawing space. render() fixes the covered rectangle and the pixel scale;
 * withShadow() returns a new layer with both unchanged, so calls can be chained before draw().
 * Because the image never grows, the margin given to render() has to hold every shadow added
 * later.
 */
#include "VumoUI/paint/Layer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vumo::ui {

namespace {

// Weights for one blur direction, cut off at three standard deviations: sigma 2 gives a reach of 6
// and 13 weights. Sigma must be above zero, which blurredAlpha() ensures by returning early.
std::vector<float> gaussianKernel(double sigma) {
    const int reach = std::max(1, static_cast<int>(std::ceil(3 * sigma)));
    std::vector<float> kernel(static_cast<std::size_t>(2 * reach + 1));
    double sum = 0;
    for (int i = -reach; i <= reach; ++i) {
        const double w = std::exp(-(i * i) / (2 * sigma * sigma));
        kernel[static_cast<std::size_t>(i + reach)] = static_cast<float>(w);
        sum += w;
    }
    // Scaled to a sum of 1, the weights leave the inside of a large opaque area opaque after the
    // blur.
    for (auto& w : kernel) {
        w = static_cast<float>(w / sum);
    }
    return kernel;
}

// The alpha channel of a premultiplied image, blurred in both directions.
std::vector<float> blurredAlpha(const QImage& image, double sigma) {
    const int width = image.width();
    const int height = image.height();
    std::vector<float> alpha(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            alpha[static_cast<std::size_t>(y) * width + x] = static_cast<float>(qAlpha(line[x])) / 255.0f;
        }
    }
    if (sigma <= 0) {
        return alpha;
    }
    // A two-dimensional Gaussian splits into a horizontal and a vertical pass, so a reach of 6
    // costs 26 samples per pixel instead of 169.
    const auto kernel = gaussianKernel(sigma);
    const int reach = static_cast<int>(kernel.size() / 2);
    std::vector<float> pass(alpha.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float sum = 0;
            for (int k = -reach; k <= reach; ++k) {
                const int xx = x + k;
                // Samples beyond the image count as transparent and the remaining weights are not
                // rescaled, so a shape touching the border fades there.
                if (xx >= 0 && xx < width) {
                    sum += kernel[static_cast<std::size_t>(k + reach)] *
                           alpha[static_cast<std::size_t>(y) * width + xx];
                }
            }
            pass[static_cast<std::size_t>(y) * width + x] = sum;
        }
    }
    // The columns are read from pass, which leaves alpha free to be overwritten with the result.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float sum = 0;
            for (int k = -reach; k <= reach; ++k) {
                const int yy = y + k;
                if (yy >= 0 && yy < height) {
                    sum += kernel[static_cast<std::size_t>(k + reach)] *
                           pass[static_cast<std::size_t>(yy) * width + x];
                }
            }
            alpha[static_cast<std::size_t>(y) * width + x] = sum;
        }
    }
    return alpha;
}

} // namespace

Layer Layer::render(const QRectF& bounds, double margin, double scale,
                    const std::function<void(QPainter&)>& paint) {
    Layer layer;
    layer.m_scale = scale;
    layer.m_rect = bounds.adjusted(-margin, -margin, margin, margin);
    // Bounds of 100 by 40 with a margin of 10 at scale 2 give 240 by 120 pixels; a fractional size
    // is rounded up.
    layer.m_image = QImage(static_cast<int>(std::ceil(layer.m_rect.width() * scale)),
                           static_cast<int>(std::ceil(layer.m_rect.height() * scale)),
                           QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it is cleared before anything is blended onto it.
    layer.m_image.fill(Qt::transparent);
    QPainter painter(&layer.m_image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    // With the scale set before the translation, the offset counts in points, and the top left of
    // m_rect lands on pixel (0, 0).
    painter.scale(scale, scale);
    painter.translate(-layer.m_rect.topLeft());
    paint(painter);
    return layer;
}

// The shape is whatever the image holds, including an earlier shadow, so in a chain the later
// shadow also surrounds the first. The blur reaches about 1.5 times the radius: radius 8 needs
// some 12 points of margin, plus the offset.
Layer Layer::withShadow(const QColor& color, double radius, QPointF offset) const {
    // The blur works in pixels: radius 8 at scale 2 becomes a sigma of 8.
    const auto alpha = blurredAlpha(m_image, radius / 2 * m_scale);
    QImage shadow(m_image.size(), QImage::Format_ARGB32_Premultiplied);
    const float opacity = static_cast<float>(color.alphaF());
    for (int y = 0; y < shadow.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < shadow.width(); ++x) {
            const float a =
                std::clamp(alpha[static_cast<std::size_t>(y) * shadow.width() + x] * opacity, 0.0f, 1.0f);
            line[x] = qPremultiply(
                qRgba(color.red(), color.green(), color.blue(), static_cast<int>(a * 255 + 0.5f)));
        }
    }
    Layer result = *this;
    result.m_image = QImage(m_image.size(), QImage::Format_ARGB32_Premultiplied);
    result.m_image.fill(Qt::transparent);
    QPainter painter(&result.m_image);
    painter.drawImage(offset * m_scale, shadow);
    painter.drawImage(0, 0, m_image);
    return result;
}

void Layer::draw(QPainter& painter, double opacity) const {
    if (opacity <= 0) {
        return;
    }
    painter.save();
    // Multiplying by the painter's current opacity lets a layer fade together with the group it is
    // drawn in.
    painter.setOpacity(painter.opacity() * std::min(opacity, 1.0));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(m_rect, m_image);
    painter.restore();
}

} // namespace vumo::ui
