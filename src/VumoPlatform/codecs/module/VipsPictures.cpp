#include "VumoPlatform/codecs/module/VipsPictures.h"

#include "VumoPlatform/codecs/module/VipsLibrary.h"
#include "VumoPlatform/files/FileNames.h"
#include "VumoPlatform/files/RegularFile.h"

#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace vumo::platform::vipspictures {

namespace {

struct SourceUnref {
    void operator()(VipsSource* source) const { g_object_unref(source); }
};
using Source = std::unique_ptr<VipsSource, SourceUnref>;

// A file under any name: vips would read options out of a name that ends in "[…]".
Source openSource(const QString& path) {
    const QByteArray file = encodeFileName(path);
    Source source(vips_source_new_from_file(file.constData()));
    if (!source) {
        vips_error_clear();
    }
    return source;
}

// The resolution a BMP file's `head` states, in pixels per metre; 0 when it states none. Qt's reader
// puts its screen's resolution in the place of none, which would pass for one the file stated.
int bmpPixelsPerMetre(const QByteArray& head) {
    // Older headers (12 bytes long) have no resolution.
    if (head.size() < 42 || qFromLittleEndian<quint32>(head.constData() + 14) < 40) {
        return 0;
    }
    return std::max(0, qFromLittleEndian<qint32>(head.constData() + 38));
}

std::optional<Picture> openBmpWithQt(const QString& path) {
    // Read by its bytes, as Qt would take the name as text.
    QFile file;
    if (!openRegularFile(file, path)) {
        return std::nullopt;
    }
    const int perMetre = bmpPixelsPerMetre(file.peek(42));
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    if (reader.format() != "bmp") {
        return std::nullopt;
    }
    const QImage read = reader.read();
    if (read.isNull()) {
        return std::nullopt;
    }
    const bool alpha = read.hasAlphaChannel();
    const QImage pixels = read.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    const int bands = alpha ? 4 : 3;
    const auto rowLength = static_cast<std::size_t>(pixels.width()) * static_cast<std::size_t>(bands);
    QByteArray packed(static_cast<qsizetype>(rowLength * static_cast<std::size_t>(pixels.height())),
                      Qt::Uninitialized);
    for (int row = 0; row < pixels.height(); ++row) {
        std::memcpy(packed.data() + rowLength * static_cast<std::size_t>(row), pixels.constScanLine(row),
                    rowLength);
    }
    Image image(vips_image_new_from_memory_copy(packed.constData(), static_cast<std::size_t>(packed.size()),
                                                pixels.width(), pixels.height(), bands, VIPS_FORMAT_UCHAR));
    // vips marks a file that states no resolution with 1 pixel per millimetre.
    const double perMillimetre = perMetre > 0 ? perMetre / 1000.0 : 1.0;
    if (!image || !apply(image, [perMillimetre](VipsImage* in, VipsImage** out) {
            return vips_copy(in, out, "interpretation", VIPS_INTERPRETATION_sRGB, "xres", perMillimetre,
                             "yres", perMillimetre, nullptr);
        })) {
        vips_error_clear();
        return std::nullopt;
    }
    return Picture{std::move(image), QByteArrayLiteral("bmp")};
}

// A private copy whose metadata can change without touching the loader's, holding its own copies of
// the metadata blocks: some loaders (HEIF) lend theirs and free them when they close, which a picture
// decoded into memory outlives.
bool makePrivate(Image& image) {
    if (!apply(image, [](VipsImage* in, VipsImage** out) { return vips_copy(in, out, nullptr); })) {
        return false;
    }
    gchar** fields = vips_image_get_fields(image.get());
    for (gchar** field = fields; *field != nullptr; ++field) {
        const void* data = nullptr;
        std::size_t length = 0;
        if (vips_image_get_typeof(image.get(), *field) == VIPS_TYPE_BLOB &&
            vips_image_get_blob(image.get(), *field, &data, &length) == 0) {
            vips_image_set_blob_copy(image.get(), *field, data, length);
        }
    }
    g_strfreev(fields);
    return true;
}

std::optional<Picture> finished(Image image, const char* loaderClass) {
    if (!image || !makePrivate(image)) {
        vips_error_clear();
        return std::nullopt;
    }
    QByteArray loader(vips_nickname_find(g_type_from_name(loaderClass)));
    if (loader.startsWith("heifload")) {
        // libheif turns the pixels upright itself; the EXIF block's tag, if any, no longer applies.
        vips_image_set_int(image.get(), VIPS_META_ORIENTATION, 1);
    }
    return Picture{std::move(image), std::move(loader)};
}

// A readable file and the vips loader that takes it; no loader for a file only Qt reads (BMP).
struct Opened {
    Source source;
    const char* loader;
};

std::optional<Opened> openWithLoader(const QString& path) {
    if (!ensureVipsStarted()) {
        return std::nullopt;
    }
    Source source = openSource(path);
    if (!source) {
        return std::nullopt;
    }
    const char* loader = vips_foreign_find_load_source(source.get());
    if (!loader) {
        vips_error_clear();
    }
    return Opened{std::move(source), loader};
}

} // namespace

std::optional<Picture> openFirstPicture(const QString& path) {
    const auto opened = openWithLoader(path);
    if (!opened) {
        return std::nullopt;
    }
    if (!opened->loader) {
        return openBmpWithQt(path);
    }
    // libjpeg only warns of data broken in the middle of a picture and decodes the rest as grey.
    const VipsFailOn failOn = QByteArray(opened->loader).startsWith("VipsForeignLoadJpeg")
                                  ? VIPS_FAIL_ON_WARNING
                                  : VIPS_FAIL_ON_ERROR;
    return finished(Image(vips_image_new_from_source(opened->source.get(), "", "access",
                                                     VIPS_ACCESS_SEQUENTIAL, "fail_on", failOn, nullptr)),
                    opened->loader);
}

bool decodesWhole(const QString& path) {
    auto picture = openFirstPicture(path);
    double average = 0;
    if (!picture || vips_avg(picture->image.get(), &average, nullptr) != 0) {
        vips_error_clear();
        return false;
    }
    return true;
}

qint64 pixelCount(VipsImage* image) {
    return qint64(vips_image_get_width(image)) * qint64(vips_image_get_height(image));
}

std::optional<Picture> shrunkTo(std::optional<Picture> picture, int edge) {
    if (!picture || !apply(picture->image, [edge](VipsImage* in, VipsImage** out) {
            return vips_thumbnail_image(in, out, edge, "height", edge, "size", VIPS_SIZE_DOWN, nullptr);
        })) {
        vips_error_clear();
        return std::nullopt;
    }
    return picture;
}

std::optional<Picture> openThumbnail(const QString& path, int edge, bool damageShown) {
    if (!damageShown) {
        // Shrinking while loading lets a JPEG cut short through as grey: the whole picture is
        // decoded, and its damage found.
        return shrunkTo(openFirstPicture(path), edge);
    }
    const auto opened = openWithLoader(path);
    if (!opened) {
        return std::nullopt;
    }
    if (!opened->loader) {
        return shrunkTo(openBmpWithQt(path), edge);
    }
    VipsImage* out = nullptr;
    if (vips_thumbnail_source(opened->source.get(), &out, edge, "height", edge, "size", VIPS_SIZE_DOWN,
                              "fail_on", damageShown ? VIPS_FAIL_ON_NONE : VIPS_FAIL_ON_ERROR,
                              nullptr) != 0) {
        vips_error_clear();
        return std::nullopt;
    }
    return finished(Image(out), opened->loader);
}

bool convertToSrgb(Image& image) {
    if (vips_image_get_typeof(image.get(), VIPS_META_ICC_NAME) != 0) {
        if (apply(image, [](VipsImage* in, VipsImage** out) {
                return vips_icc_transform(in, out, "srgb", "embedded", TRUE, nullptr);
            })) {
            return true;
        }
        // A damaged profile: the plain conversion below still gives a picture.
        vips_error_clear();
    }
    return vips_image_get_interpretation(image.get()) == VIPS_INTERPRETATION_sRGB ||
           apply(image, [](VipsImage* in, VipsImage** out) {
               return vips_colourspace(in, out, VIPS_INTERPRETATION_sRGB, nullptr);
           });
}

std::optional<QImage> toQImage(Image image) {
    if (!convertToSrgb(image)) {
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
    const std::size_t rowLength = static_cast<std::size_t>(width) * static_cast<std::size_t>(kept);
    if (!pixels || length != rowLength * static_cast<std::size_t>(height)) {
        return std::nullopt;
    }
    // The picture takes the decoded pixels over rather than a copy of them: a large one would
    // otherwise be held twice.
    QImage picture(static_cast<uchar*>(pixels.get()), width, height, static_cast<qsizetype>(rowLength),
                   kept == 4 ? QImage::Format_RGBA8888 : QImage::Format_RGB888, &g_free, pixels.get());
    if (picture.isNull()) {
        return std::nullopt;
    }
    pixels.release();
    return picture;
}

} // namespace vumo::platform::vipspictures
