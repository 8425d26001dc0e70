#pragma once

#include <QImage>
#include <QSize>

#include <array>

namespace vumo::app {

// The YUV layouts cameras deliver that the mirror converts itself.
enum class YuvLayout {
    yuyv, // packed Y0 U Y1 V
    uyvy, // packed U Y0 V Y1
    nv12, // Y plane, then interleaved U V at half size
    nv21, // Y plane, then interleaved V U at half size
    i420, // Y, U and V planes, U and V at half size
    yv12, // Y, V and U planes, V and U at half size
};

// One camera picture in memory: up to three planes with their bytes per line and their length.
struct YuvPlanes {
    std::array<const uchar*, 3> data{};
    std::array<int, 3> bytesPerLine{};
    std::array<qsizetype, 3> bytes{};
};

// The picture as RGB, read as BT.601 video range (what webcams send). Null for an empty size, and
// for planes too short for the size (a camera's first buffers can be shorter than announced).
QImage imageFromYuv(YuvLayout layout, QSize size, const YuvPlanes& planes);

} // namespace vumo::app
