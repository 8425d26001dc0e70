/*
 * Turns a camera picture in one of six YUV layouts into an RGB32 image. The plane sizes are
 * checked once, up front, by covers() with the figures from lineBytes(); the pixel loop then reads
 * through raw pointers with no check of its own. A new layout therefore has to be added to
 * lineBytes() and to the loop in agreement, and to covers() if its later planes are not half
 * height.
 */
#include "VumoNotch/core/mirror/YuvPicture.h"

#include <algorithm>

namespace vumo::app {

namespace {

// Integer arithmetic scaled by 256: adding 128 before the shift rounds to nearest, and the clamp
// catches results outside 0 to 255. With neutral chroma (128, 128), y = 16 gives 0 and y = 235
// gives (298 * 219 + 128) >> 8 = 255.
QRgb rgb(int y, int u, int v) {
    const int c = 298 * (y - 16);
    const int d = u - 128;
    const int e = v - 128;
    const auto clamp = [](int value) { return std::clamp((value + 128) >> 8, 0, 255); };
    return qRgb(clamp(c + 409 * e), clamp(c - 100 * d - 208 * e), clamp(c + 516 * d));
}

// Bytes one line of each plane needs, for a picture `width` wide.
std::array<qsizetype, 3> lineBytes(YuvLayout layout, qsizetype width) {
    // Odd widths round up, since the last pixel still needs a chroma sample: width 5 gives half =
    // 3, so 12 bytes for a packed line.
    const qsizetype half = (width + 1) / 2;
    switch (layout) {
    case YuvLayout::yuyv:
    case YuvLayout::uyvy:
        return {half * 4, 0, 0};
    case YuvLayout::nv12:
    case YuvLayout::nv21:
        return {width, half * 2, 0};
    case YuvLayout::i420:
    case YuvLayout::yv12:
        return {width, half, half};
    }
    return {};
}

bool covers(YuvLayout layout, QSize size, const YuvPlanes& planes) {
    const auto needed = lineBytes(layout, size.width());
    for (int plane = 0; plane < 3; ++plane) {
        if (needed[plane] == 0) {
            continue;
        }
        // Every plane but the first has half as many lines.
        const qsizetype lines = plane == 0 || layout == YuvLayout::yuyv || layout == YuvLayout::uyvy
                                    ? size.height()
                                    : (size.height() + 1) / 2;
        const qsizetype stride = planes.bytesPerLine[plane];
        // The last line may come without its padding, so it counts only the bytes it needs: a 4 by
        // 2 luma plane with stride 8 passes with 8 * 1 + 4 = 12 bytes.
        if (!planes.data[plane] || stride < needed[plane] ||
            planes.bytes[plane] < stride * (lines - 1) + needed[plane]) {
            return false;
        }
    }
    return true;
}

} // namespace

QImage imageFromYuv(YuvLayout layout, QSize size, const YuvPlanes& planes) {
    if (size.isEmpty() || !covers(layout, size, planes)) {
        return {};
    }
    QImage image(size, QImage::Format_RGB32);
    const auto& [p0, p1, p2] = planes.data;
    const auto& [s0, s1, s2] = planes.bytesPerLine;
    for (int y = 0; y < size.height(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        const uchar* line = p0 + y * s0;
        for (int x = 0; x < size.width(); ++x) {
            int luma = 0;
            int u = 128;
            int v = 128;
            switch (layout) {
            case YuvLayout::yuyv: {
                // Two pixels share four bytes: x = 3 takes the pair at byte 4 and its luma from
                // byte 6.
                const uchar* pair = line + (x / 2) * 4;
                luma = pair[(x % 2) * 2];
                u = pair[1];
                v = pair[3];
                break;
            }
            case YuvLayout::uyvy: {
                const uchar* pair = line + (x / 2) * 4;
                luma = pair[1 + (x % 2) * 2];
                u = pair[0];
                v = pair[2];
                break;
            }
            case YuvLayout::nv12:
            case YuvLayout::nv21: {
                luma = line[x];
                const uchar* chroma = p1 + (y / 2) * s1 + (x / 2) * 2;
                u = chroma[layout == YuvLayout::nv12 ? 0 : 1];
                v = chroma[layout == YuvLayout::nv12 ? 1 : 0];
                break;
            }
            case YuvLayout::i420:
            case YuvLayout::yv12: {
                luma = line[x];
                const uchar* first = p1 + (y / 2) * s1 + x / 2;
                const uchar* second = p2 + (y / 2) * s2 + x / 2;
                u = layout == YuvLayout::i420 ? *first : *second;
                v = layout == YuvLayout::i420 ? *second : *first;
                break;
            }
            }
            out[x] = rgb(luma, u, v);
        }
    }
    return image;
}

} // namespace vumo::app
