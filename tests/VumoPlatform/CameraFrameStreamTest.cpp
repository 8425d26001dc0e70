#include "VumoPlatform/camera/linux/CameraFrameStream.h"

#include <gtest/gtest.h>

#include <string>

namespace vumo::platform {
namespace {

using State = CameraFrameStream::State;

// A picture of the helper's kind: every pixel `blue, green, red`, opaque.
std::string picture(int edge, char blue, char green, char red) {
    std::string bytes;
    for (int i = 0; i < edge * edge; ++i) {
        bytes += {blue, green, red, char(0xff)};
    }
    return bytes;
}

TEST(CameraFrameStream, GivesTheNewestWholePictureWhateverPiecesTheBytesComeIn) {
    const std::string header = "vumo-camera 2\n";
    const std::string first = picture(2, 10, 20, 30);
    const std::string second = picture(2, 40, 50, 60);

    // All at once: only the newest of two whole pictures is drawn.
    CameraFrameStream atOnce(2);
    const std::string all = header + first + second;
    const auto newest = atOnce.append(all.data(), all.size());
    ASSERT_TRUE(newest.has_value());
    EXPECT_EQ(newest->size(), QSize(2, 2));
    EXPECT_EQ(newest->pixel(1, 1), qRgb(60, 50, 40));
    EXPECT_EQ(atOnce.state(), State::streaming);

    // Byte by byte: each picture once, when its last byte comes, header split too.
    CameraFrameStream trickle(2);
    std::vector<QRgb> seen;
    for (const char byte : all) {
        if (const auto shown = trickle.append(&byte, 1)) {
            seen.push_back(shown->pixel(0, 0));
        }
    }
    EXPECT_EQ(seen, (std::vector<QRgb>{qRgb(30, 20, 10), qRgb(60, 50, 40)}));
}

TEST(CameraFrameStream, OutputThatIsNotTheHelpersAtTheAgreedSizeIsNeverDrawn) {
    const std::string otherEdge = "vumo-camera 4\n" + picture(2, 1, 2, 3) + picture(2, 1, 2, 3);
    const std::string noHeader = picture(2, 1, 2, 3) + picture(2, 1, 2, 3) + "\n";
    const std::string endlessLine(200, 'x');
    for (const std::string& output : {otherEdge, noHeader, endlessLine}) {
        CameraFrameStream stream(2);
        EXPECT_FALSE(stream.append(output.data(), output.size()).has_value());
        EXPECT_EQ(stream.state(), State::broken);
        const std::string more = picture(2, 1, 2, 3);
        EXPECT_FALSE(stream.append(more.data(), more.size()).has_value()) << "nothing is read once broken";
    }
    EXPECT_EQ(CameraFrameStream(0).state(), State::broken);
}

} // namespace
} // namespace vumo::platform
