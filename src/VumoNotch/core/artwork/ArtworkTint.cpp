#include "VumoNotch/core/artwork/ArtworkTint.h"

#include "VumoNotch/core/artwork/ArtworkCache.h"

#include <QHash>
#include <QImage>

#include <algorithm>

namespace vumo::app {

std::optional<QColor> ArtworkTint::color(const std::optional<QByteArray>& bytes) {
    if (!bytes || bytes->isEmpty()) {
        return std::nullopt;
    }
    const std::size_t key = qHash(*bytes);
    if (const auto found = cache.find(key); found != cache.end()) {
        return found->second;
    }
    const auto tint = average(*bytes);
    if (!tint) {
        return std::nullopt;
    }
    if (cache.size() >= capacity) {
        cache.clear();
    }
    cache.emplace(key, *tint);
    return tint;
}

std::optional<QColor> ArtworkTint::average(const QByteArray& bytes) {
    // A small copy averages like the whole picture, and a JPEG decodes straight to that size: the
    // full-size pixels (36 MB for 3000-pixel art) are never made.
    const auto image = ArtworkCache::downsample(bytes, sampleSize);
    if (!image) {
        return std::nullopt;
    }
    // Smooth scaling down to one pixel averages every pixel of the picture.
    // The channels are read as stored: premultiplied, red first.
    const QImage pixel = image->convertToFormat(QImage::Format_RGBA8888_Premultiplied)
                             .scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (pixel.isNull()) {
        return std::nullopt;
    }
    const uchar* bytesOfPixel = pixel.constBits();
    double r = bytesOfPixel[0] / 255.0;
    double g = bytesOfPixel[1] / 255.0;
    double b = bytesOfPixel[2] / 255.0;

    const double luminance = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    if (luminance < 0.32) {
        const double k = 0.32 / std::max(luminance, 0.04);
        r = std::min(r * k, 1.0);
        g = std::min(g * k, 1.0);
        b = std::min(b * k, 1.0);
    } else if (luminance > 0.82) {
        const double k = 0.82 / luminance;
        r *= k;
        g *= k;
        b *= k;
    }
    return QColor::fromRgbF(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), 1.0f);
}

} // namespace vumo::app
