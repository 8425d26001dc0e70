#pragma once

#include <QImage>

#include <algorithm>
#include <random>

namespace vumo::bench {

// A photograph-like 4K picture: noise everywhere, so that it stays large as a PNG file. The same
// picture every time.
inline QImage photoLike4K() {
    QImage image(3840, 2160, QImage::Format_RGB32);
    std::mt19937 noise(7);
    std::uniform_int_distribution<int> grain(-8, 8);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int shade = (x + y) * 255 / (image.width() + image.height());
            line[x] = qRgb(std::clamp(shade + grain(noise), 0, 255), std::clamp(128 + grain(noise), 0, 255),
                           std::clamp(255 - shade + grain(noise), 0, 255));
        }
    }
    return image;
}

} // namespace vumo::bench
