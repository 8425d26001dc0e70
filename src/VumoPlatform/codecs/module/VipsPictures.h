#pragma once

// libvips first: its GLib headers use names that Qt defines as macros, so include this header before
// any Qt header.
#include <vips/vips.h>

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>
#include <optional>

// What the image readers and writers of this folder share: opening a file's first picture (through
// libvips, or Qt for BMP, which libvips reads only through ImageMagick) and turning a vips image into a
// QImage.
namespace vumo::platform::vipspictures {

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

struct Picture {
    Image image;
    // The libvips loader that read it ("jpegload_source", …), or "bmp" when Qt did.
    QByteArray loader;
};

// The first picture of the file (first frame, first page, HEIF primary image) as stored, read
// sequentially; none when it is missing or no trusted reader takes it. The image is the caller's own:
// its metadata may be changed. Its pixels fail to decode when the file is cut short or its data is
// broken, where the readers would otherwise fill the gap with grey or black.
std::optional<Picture> openFirstPicture(const QString& path);

// Whether every pixel of the file's first picture decodes, read as openFirstPicture() reads it and
// never held whole.
bool decodesWhole(const QString& path);

// The picture made no larger than `edge` on either side and turned upright; none when there was none
// or it failed. A sequential picture is shrunk as it is read.
std::optional<Picture> shrunkTo(std::optional<Picture> picture, int edge);

// Width × height.
qint64 pixelCount(VipsImage* image);

// The first picture shrunk to fit `edge` by `edge` (never enlarged), turned upright. As above, its
// pixels fail to decode from a damaged file, unless `damageShown`: a preview shows what is there,
// and is made faster, shrunk while it loads.
std::optional<Picture> openThumbnail(const QString& path, int edge, bool damageShown = false);

// To sRGB, through the embedded colour profile when there is one, so that colours hold.
bool convertToSrgb(Image& image);

// 8-bit sRGB, with alpha when the picture has it.
std::optional<QImage> toQImage(Image image);

} // namespace vumo::platform::vipspictures
