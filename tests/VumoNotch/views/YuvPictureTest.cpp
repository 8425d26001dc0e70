/*
 * Checks imageFromYuv by a round trip: two known colours are turned into YUV bytes, laid out as
 * each YuvLayout wants them, decoded, and compared pixel by pixel with the colours they came from.
 * fixture() builds the planes, Fixture::view() describes them with strides and sizes, and near()
 * absorbs the rounding. The same planes, shortened or with one emptied, then have to give a null
 * image.
 */
#include "VumoNotch/core/mirror/YuvPicture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vumo::app {
namespace {

struct Yuv {
    uchar y, u, v;
};

// BT.601 video range, as a camera would send the colour.
Yuv yuvOf(QRgb colour) {
    // Each result is rounded to a whole byte, so the way back is not exact. The red below, (220,
    // 30, 40), becomes y 92, u 104, v 211.
    const double r = qRed(colour), g = qGreen(colour), b = qBlue(colour);
    const auto byte = [](double value) { return static_cast<uchar>(std::lround(value)); };
    return {byte(16 + (65.738 * r + 129.057 * g + 25.064 * b) / 256),
            byte(128 + (-37.945 * r - 74.494 * g + 112.439 * b) / 256),
            byte(128 + (112.439 * r - 94.154 * g - 18.285 * b) / 256)};
}

// A 4 × 2 picture, red on the left half and blue on the right, in each layout.
struct Fixture {
    std::vector<uchar> planes[3];
    // The result points into this fixture's vectors, so the fixture must outlive it and its planes
    // must not change while it is in use. Sizes come from the vectors but strides from the layout,
    // so a shortened plane still claims full rows.
    YuvPlanes view() const {
        YuvPlanes result;
        // Bytes per row at 4 pixels wide: packed layouts take 2 per pixel, 8 in all; a luma plane
        // takes 4; interleaved chroma has two pairs, 4; separate chroma has 2.
        const int strides[3] = {layout == YuvLayout::yuyv || layout == YuvLayout::uyvy ? 8 : 4,
                                layout == YuvLayout::nv12 || layout == YuvLayout::nv21 ? 4 : 2, 2};
        for (int plane = 0; plane < 3; ++plane) {
            result.data[plane] = planes[plane].empty() ? nullptr : planes[plane].data();
            result.bytesPerLine[plane] = strides[plane];
            result.bytes[plane] = static_cast<qsizetype>(planes[plane].size());
        }
        return result;
    }
    YuvLayout layout;
};

constexpr QRgb red = qRgb(220, 30, 40);
constexpr QRgb blue = qRgb(30, 60, 210);

Fixture fixture(YuvLayout layout) {
    const Yuv left = yuvOf(red);
    const Yuv right = yuvOf(blue);
    Fixture made{{}, layout};
    for (int row = 0; row < 2; ++row) {
        // Each half is two pixels wide, exactly one packed group of four bytes sharing one u and
        // one v.
        for (const Yuv& half : {left, right}) {
            switch (layout) {
            case YuvLayout::yuyv:
                made.planes[0].insert(made.planes[0].end(), {half.y, half.u, half.y, half.v});
                break;
            case YuvLayout::uyvy:
                made.planes[0].insert(made.planes[0].end(), {half.u, half.y, half.v, half.y});
                break;
            default:
                made.planes[0].insert(made.planes[0].end(), {half.y, half.y});
                break;
            }
        }
    }
    // Runs once, not per row: in the planar layouts one chroma row serves both luma rows. Packed
    // layouts add nothing here, which leaves planes 1 and 2 empty.
    for (const Yuv& half : {left, right}) {
        switch (layout) {
        case YuvLayout::nv12:
            made.planes[1].insert(made.planes[1].end(), {half.u, half.v});
            break;
        case YuvLayout::nv21:
            made.planes[1].insert(made.planes[1].end(), {half.v, half.u});
            break;
        case YuvLayout::i420:
            made.planes[1].push_back(half.u);
            made.planes[2].push_back(half.v);
            break;
        case YuvLayout::yv12:
            made.planes[1].push_back(half.v);
            made.planes[2].push_back(half.u);
            break;
        default:
            break;
        }
    }
    return made;
}

bool near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 3 && std::abs(qGreen(a) - qGreen(b)) <= 3 &&
           std::abs(qBlue(a) - qBlue(b)) <= 3;
}

TEST(YuvPictureTest, EveryLayoutGivesBackTheColoursWhereTheyWere) {
    for (const YuvLayout layout : {YuvLayout::yuyv, YuvLayout::uyvy, YuvLayout::nv12, YuvLayout::nv21,
                                   YuvLayout::i420, YuvLayout::yv12}) {
        SCOPED_TRACE(int(layout));
        const Fixture made = fixture(layout);
        const QImage picture = imageFromYuv(layout, {4, 2}, made.view());
        ASSERT_EQ(picture.size(), QSize(4, 2));
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 4; ++x) {
                EXPECT_TRUE(near(picture.pixel(x, y), x < 2 ? red : blue))
                    << x << "," << y << " " << std::hex << picture.pixel(x, y);
            }
        }

        // A buffer shorter than the size says, or a plane missing, gives no picture rather than a
        // read past its end.
        Fixture cut = made;
        cut.planes[0].pop_back();
        EXPECT_TRUE(imageFromYuv(layout, {4, 2}, cut.view()).isNull());
        // Packed layouts have no second plane to take away.
        if (!made.planes[1].empty()) {
            Fixture missing = made;
            missing.planes[1].clear();
            EXPECT_TRUE(imageFromYuv(layout, {4, 2}, missing.view()).isNull());
        }
    }
    // The buffer is complete here, so only the empty size can make the picture null.
    EXPECT_TRUE(imageFromYuv(YuvLayout::yuyv, {}, fixture(YuvLayout::yuyv).view()).isNull());
}

} // namespace
} // namespace vumo::app
