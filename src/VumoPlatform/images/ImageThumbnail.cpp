// libvips first: its GLib headers use names that Qt defines as macros.
#include <vips/vips.h>

#include "VumoPlatform/images/ImageThumbnail.h"

#include "VumoPlatform/images/VipsLibrary.h"

#include <QFile>

#include <cstring>
#include <memory>

namespace vumo::platform {

namespace {

struct ObjectUnref {
    void operator()(VipsImage* image) const { g_object_unref(image); }
};
using Image = std::unique_ptr<VipsImage, ObjectUnref>;

// Replaces `image` with the result of `operation`, which writes its output through the pointer.
template <typename Operation>
bool apply(Image& image, Operation operation) {
    VipsImage* out = nullptr;
    if (operation(image.get(), &out) != 0) {
        return false;
    }
    image.reset(out);
    return true;
}

std::optional<QImage> toQImage(Image image) {
    if (vips_image_get_interpretation(image.get()) != VIPS_INTERPRETATION_sRGB &&
        !apply(image, [](VipsImage* in, VipsImage** out) {
            return vips_colourspace(in, out, VIPS_INTERPRETATION_sRGB, nullptr);
        })) {
        return std::nullopt;
    }
    if (vips_image_get_format(image.get()) != VIPS_FORMAT_UCHAR &&
        !apply(image, [](VipsImage* in, VipsImage** out) { return vips_cast_uchar(in, out, nullptr); })) {
        return std::nullopt;
    }
    const int bands = vips_image_get_bands(image.get());
    if (bands < 3) {
        return std::nullopt;
    }
    // Colour and, when there is one, alpha; further bands mean nothing to a picture on screen.
    const int kept = bands >= 4 ? 4 : 3;
    if (bands != kept && !apply(image, [kept](VipsImage* in, VipsImage** out) {
            return vips_extract_band(in, out, 0, "n", kept, nullptr);
        })) {
        return std::nullopt;
    }
    std::size_t length = 0;
    std::unique_ptr<void, decltype(&g_free)> pixels(vips_image_write_to_memory(image.get(), &length),
                                                    &g_free);
    const int width = vips_image_get_width(image.get());
    const int height = vips_image_get_height(image.get());
    const std::size_t rowLength = static_cast<std::size_t>(width) * kept;
    if (!pixels || length != rowLength * static_cast<std::size_t>(height)) {
        return std::nullopt;
    }
    QImage picture(width, height, kept == 4 ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (picture.isNull()) {
        return std::nullopt;
    }
    const auto* source = static_cast<const uchar*>(pixels.get());
    for (int row = 0; row < height; ++row) {
        std::memcpy(picture.scanLine(row), source + rowLength * static_cast<std::size_t>(row), rowLength);
    }
    return picture;
}

} // namespace

std::optional<QImage> imageThumbnail(const QString& path, int edgePixels) {
    if (edgePixels < 1 || !ensureVipsStarted()) {
        return std::nullopt;
    }
    VipsImage* out = nullptr;
    const QByteArray file = QFile::encodeName(path);
    if (vips_thumbnail(file.constData(), &out, edgePixels, "height", edgePixels, "size", VIPS_SIZE_DOWN,
                       nullptr) != 0) {
        vips_error_clear();
        return std::nullopt;
    }
    auto picture = toQImage(Image(out));
    if (!picture) {
        vips_error_clear();
    }
    return picture;
}

} // namespace vumo::platform
