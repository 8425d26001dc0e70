/*
 * Places the glow window around the notch and supplies its picture. follow() moves the window on
 * each usable call, then compares size, radius and scale with the last drawing to decide whether a
 * picture is needed at all. A needed one comes from the shared cache or from render(), which fills
 * the outline on a transparent bitmap and blurs it. The blur works on float copies of the
 * premultiplied channels, so rounding happens just once, at the end.
 */
#include "VumoNotch/core/backdrop/NotchBackdrop.h"

#include "VumoUI/shape/NotchShape.h"

#include <QPainter>

#include <array>
#include <cmath>
#include <vector>

namespace vumo::app {

namespace {

constexpr double glowAlpha = 0.55;
// Blur radius per point of feather.
constexpr double blurPerFeather = 0.42;

// One pass of a box blur along rows (step 1) or columns (step = width) of a premultiplied picture;
// what lies outside the picture counts as transparent.
void boxPass(const std::vector<float>& in, std::vector<float>& out, int lines, int length, int lineStep,
             int step, int radius) {
    // Dividing by the full box width even at the borders is what makes the outside count as
    // transparent: edges fade instead of keeping their strength.
    const float norm = 1.0f / static_cast<float>(2 * radius + 1);
    for (int line = 0; line < lines; ++line) {
        const int base = line * lineStep;
        for (int channel = 0; channel < 4; ++channel) {
            float sum = 0;
            // Fills the window for the first pixel: itself and up to `radius` pixels after it.
            for (int i = 0; i <= radius && i < length; ++i) {
                sum += in[(base + i * step) * 4 + channel];
            }
            for (int i = 0; i < length; ++i) {
                out[(base + i * step) * 4 + channel] = sum * norm;
                // The running sum makes the cost per pixel independent of the radius. With radius
                // 2, pixel 5 sums pixels 3 to 7; moving to pixel 6 adds 8 and drops 3. Since
                // dropped values are read again from `in`, `out` must be a different buffer.
                const int entering = i + radius + 1;
                const int leaving = i - radius;
                if (entering < length) {
                    sum += in[(base + entering * step) * 4 + channel];
                }
                if (leaving >= 0) {
                    sum -= in[(base + leaving * step) * 4 + channel];
                }
            }
        }
    }
}

// Three box blurs in each direction approximate a Gaussian of standard deviation `sigma` pixels.
QImage blurred(const QImage& source, double sigma) {
    const int width = source.width();
    const int height = source.height();
    // A box of width w has variance (w² − 1) / 12, and three in a row add up, which gives this
    // ideal width. For 26 points of feather at scale 2, sigma is 21.84, the ideal width about 43.7
    // and the radius 21, so the box is 43 pixels wide.
    const double ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
    const int radius = std::max(0, static_cast<int>(std::lround((ideal - 1.0) / 2.0)));
    if (radius == 0) {
        return source;
    }
    std::vector<float> a(static_cast<std::size_t>(width) * height * 4);
    std::vector<float> b(a.size());
    for (int y = 0; y < height; ++y) {
        // Reading rows as QRgb relies on a 32-bit format, which render() provides.
        const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
            a[at] = static_cast<float>(qRed(row[x]));
            a[at + 1] = static_cast<float>(qGreen(row[x]));
            a[at + 2] = static_cast<float>(qBlue(row[x]));
            a[at + 3] = static_cast<float>(qAlpha(row[x]));
        }
    }
    // Rows go from `a` to `b` and columns back, so each pass ends with its result in `a`.
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(a, b, height, width, width, 1, radius);
        boxPass(b, a, width, height, 1, width, radius);
    }
    QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
            const auto channel = [&](std::size_t i) {
                return std::clamp(static_cast<int>(std::lround(a[at + i])), 0, 255);
            };
            const int alpha = channel(3);
            // In a premultiplied pixel no colour may exceed alpha; separate rounding of the
            // channels could break that, hence the cap.
            row[x] = qRgba(std::min(channel(0), alpha), std::min(channel(1), alpha),
                           std::min(channel(2), alpha), alpha);
        }
    }
    return result;
}

} // namespace

NotchBackdrop::NotchBackdrop(std::unique_ptr<NotchBackdropWindow> window, GlowPictureCache& cache)
    : m_window(std::move(window)), cache(cache) {}

void NotchBackdrop::follow(const kit::Rect& shape, double topRadius, double bottomRadius,
                           const BackdropScreen& screen) {
    // With y upward, lowering the origin and adding the feather once to the height leaves the top
    // edge in place. A 200 × 40 outline gives a 252 × 66 window before clipping.
    const kit::Rect grown{{shape.minX() - feather, shape.minY() - feather},
                          {shape.width() + 2 * feather, shape.height() + feather}};
    const kit::Rect frame = grown.intersection(screen.frame);
    // Written as negations so that a size that is not a number also stops here.
    if (!(frame.width() > 1) || !(frame.height() > 1)) {
        return;
    }
    m_window->setFrame(frame);
    // A notch that only moves needs no new picture; the frame set above is enough.
    if (frame.size == m_renderedSize && bottomRadius == m_renderedRadius &&
        screen.backingScale == m_renderedScale) {
        return;
    }
    m_renderedSize = frame.size;
    m_renderedRadius = bottomRadius;
    m_renderedScale = screen.backingScale;

    const GlowPictureCache::Key key{frame.width(),  frame.height(), shape.width(),
                                    shape.height(), bottomRadius,   screen.backingScale};
    QImage picture;
    if (auto cached = cache.picture(key)) {
        picture = std::move(*cached);
    } else {
        picture = render(frame.size, shape.size, topRadius, bottomRadius, feather, screen.backingScale);
        cache.store(key, picture);
    }
    m_window->setPicture(picture, screen.backingScale);
}

QImage NotchBackdrop::render(kit::Size windowSize, kit::Size shapeSize, double topRadius, double bottomRadius,
                             double feather, double scale) {
    const double pixelWidth = std::round(windowSize.width * scale);
    const double pixelHeight = std::round(windowSize.height * scale);
    // Also refuses sizes that are not numbers or too large to allocate.
    constexpr double largest = 16384;
    if (!(pixelWidth >= 1) || !(pixelHeight >= 1) || pixelWidth > largest || pixelHeight > largest) {
        return {};
    }
    QImage bitmap(static_cast<int>(pixelWidth), static_cast<int>(pixelHeight),
                  QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull()) {
        return {};
    }
    bitmap.fill(Qt::transparent);
    {
        // The inner block ends the painter before the blur reads the bitmap's pixels.
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // From here on, drawing is in points, like the outline and the feather.
        painter.scale(scale, scale);
        // The picture grows downward like the outline's own space, so no flip is needed.
        const QPainterPath outline = ui::NotchShape{topRadius, bottomRadius}.path(
            QRectF(feather, 0, shapeSize.width, shapeSize.height));
        painter.fillPath(outline, QColor::fromRgbF(0, 0, 0, static_cast<float>(glowAlpha)));
    }
    // The blur works in pixels, so the scale enters here; the glow then looks equally wide in
    // points on every screen.
    return blurred(bitmap, feather * blurPerFeather * scale);
}

} // namespace vumo::app
