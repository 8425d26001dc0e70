#include "VumoPlatform/codecs/module/VipsPictures.h"

#include "VumoPlatform/codecs/module/VipsImageCodec.h"
#include "VumoPlatform/codecs/module/VipsLibrary.h"
#include "VumoPlatform/files/FileNames.h"
#include "VumoPlatform/files/RegularFile.h"
#include "VumoPlatform/files/WriteFully.h"

#include <webp/mux.h>

#include <QBuffer>
#include <QFile>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <memory>

namespace vumo::platform {

namespace {

using vipspictures::apply;
using vipspictures::Image;

// vips' largest image side; a larger bound never shrinks anything either.
constexpr double largestEdge = 10'000'000;

int thumbnailEdge(double maxDimension) {
    // Also catches NaN.
    if (!(maxDimension >= 1)) {
        return 1;
    }
    return static_cast<int>(std::min(std::floor(maxDimension), largestEdge));
}

int lossyQuality(double quality) {
    const double fraction = std::isfinite(quality) ? std::clamp(quality, 0.0, 1.0) : 1.0;
    return std::max(1, static_cast<int>(std::lround(fraction * 100)));
}

// 72 dots per inch, what readers assume when a picture states no resolution.
constexpr double defaultPixelsPerMillimetre = 72 / 25.4;

// vips marks a picture whose file states no resolution with 1 pixel per millimetre.
bool hasStatedResolution(VipsImage* image) {
    const double perMillimetre = vips_image_get_xres(image);
    return std::isfinite(perMillimetre) && perMillimetre > 0 && std::abs(perMillimetre - 1) > 1e-6;
}

// PNG and BMP count pixels per metre, which cannot state a whole number of dots per inch, and writers
// truncate it: 72 dpi is stored as 2834, which libvips also takes for a PNG that states none. A
// resolution within one pixel per metre of a whole number of dots per inch is that number, so a page
// is the picture's size in points and not a point larger.
double dotsPerInch(double pixelsPerMillimetre) {
    const double stated = pixelsPerMillimetre * 25.4;
    const double whole = std::round(stated);
    return std::abs(stated - whole) <= 0.0254 ? whole : stated;
}

// XMP and comments go; so does the EXIF block's own small preview, which would show the picture as
// it was before any resize or strip.
bool isDroppedField(const char* name) {
    const QByteArray field(name);
    return field == "xmp-data" || field == "jpeg-comment" || field == "gif-comment" ||
           field.startsWith("png-comment-") || field.startsWith("exif-ifd1-") ||
           field == "jpeg-thumbnail-data";
}

void dropFields(VipsImage* image) {
    gchar** fields = vips_image_get_fields(image);
    for (gchar** field = fields; *field != nullptr; ++field) {
        if (isDroppedField(*field)) {
            vips_image_remove(image, *field);
        }
    }
    g_strfreev(fields);
}

bool flattenOntoWhite(Image& image) {
    const VipsInterpretation interpretation = vips_image_get_interpretation(image.get());
    const double white =
        interpretation == VIPS_INTERPRETATION_RGB16 || interpretation == VIPS_INTERPRETATION_GREY16 ? 65535
                                                                                                    : 255;
    return apply(image, [white](VipsImage* in, VipsImage** out) {
        return vips_flatten(in, out, "background", vips_array_double_newv(1, white), "max_alpha", white,
                            nullptr);
    });
}

// Why a file of ours could not be written: the system's reason once a call on it failed.
QString reasonOf(const QFile& file) {
    return file.error() == QFileDevice::NoError ? QString() : file.errorString();
}

// What save() gives: none when the picture was written, else the reason, empty when there is none.
using SaveFailure = std::optional<QString>;

SaveFailure saveBytes(const QString& destination, const QByteArray& bytes) {
    QFile file(destination);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) ||
        !writeFully(file, bytes)) {
        return reasonOf(file);
    }
    return std::nullopt;
}

SaveFailure saveBmpWithQt(Image image, const QString& destination) {
    const int perMetre = static_cast<int>(std::lround(vips_image_get_xres(image.get()) * 1000));
    auto picture = vipspictures::toQImage(std::move(image));
    if (!picture) {
        return QString();
    }
    picture->setDotsPerMeterX(perMetre);
    picture->setDotsPerMeterY(perMetre);
    // Coded in memory: Qt's writer hides why a write to a file failed.
    QByteArray coded;
    QBuffer buffer(&coded);
    if (!buffer.open(QIODevice::WriteOnly) || !QImageWriter(&buffer, "bmp").write(*picture)) {
        return QString();
    }
    return saveBytes(destination, coded);
}

// libvips 8.14's WebP saver writes the EXIF block (one made up from the picture's size and resolution
// when it has none), XMP and the colour profile even when told to strip, so a stripped WebP is coded in
// memory and those chunks are taken out before it reaches the file.
SaveFailure saveStrippedWebp(VipsImage* in, const QString& destination, int quality) {
    void* coded = nullptr;
    size_t length = 0;
    if (vips_webpsave_buffer(in, &coded, &length, "Q", quality, "strip", TRUE, nullptr) != 0) {
        return takeVipsSystemReason();
    }
    const std::unique_ptr<void, decltype(&g_free)> codedOwner(coded, &g_free);
    const WebPData codedData{static_cast<const uint8_t*>(coded), length};
    // Reads the coded bytes in place, so it must go before they do.
    const std::unique_ptr<WebPMux, decltype(&WebPMuxDelete)> mux(WebPMuxCreate(&codedData, 0),
                                                                 &WebPMuxDelete);
    if (!mux) {
        return QString();
    }
    for (const char* chunk : {"EXIF", "XMP ", "ICCP"}) {
        const WebPMuxError error = WebPMuxDeleteChunk(mux.get(), chunk);
        if (error != WEBP_MUX_OK && error != WEBP_MUX_NOT_FOUND) {
            return QString();
        }
    }
    WebPData stripped;
    WebPDataInit(&stripped);
    if (WebPMuxAssemble(mux.get(), &stripped) != WEBP_MUX_OK) {
        return QString();
    }
    const std::unique_ptr<WebPData, decltype(&WebPDataClear)> strippedOwner(&stripped, &WebPDataClear);
    return saveBytes(destination, QByteArray::fromRawData(reinterpret_cast<const char*>(stripped.bytes),
                                                          static_cast<qsizetype>(stripped.size)));
}

// The savers of vips, by the output's type; 0 when written.
int saveWithVips(VipsImage* in, const char* name, const ImageEncoding& encoding) {
    const int strip = encoding.stripMetadata ? TRUE : FALSE;
    const int quality = lossyQuality(encoding.quality);
    switch (encoding.type) {
    case ImageType::jpeg:
        return vips_jpegsave(in, name, "Q", quality, "strip", strip, nullptr);
    case ImageType::png:
        return vips_pngsave(in, name, "strip", strip, nullptr);
    case ImageType::heic:
    case ImageType::heif:
        return vips_heifsave(in, name, "Q", quality, "compression", VIPS_FOREIGN_HEIF_COMPRESSION_HEVC,
                             "strip", strip, nullptr);
    case ImageType::tiff:
        return vips_tiffsave(in, name, "strip", strip, nullptr);
    case ImageType::gif:
        return vips_gifsave(in, name, "strip", strip, nullptr);
    case ImageType::webp:
        return vips_webpsave(in, name, "Q", quality, nullptr);
    case ImageType::bmp:
        break;
    }
    return -1;
}

SaveFailure save(Image image, const QString& destination, const ImageEncoding& encoding) {
    if (encoding.type == ImageType::bmp) {
        return saveBmpWithQt(std::move(image), destination);
    }
    if (encoding.type == ImageType::webp && encoding.stripMetadata) {
        return saveStrippedWebp(image.get(), destination, lossyQuality(encoding.quality));
    }
    if (saveWithVips(image.get(), encodeFileName(destination).constData(), encoding) != 0) {
        return takeVipsSystemReason();
    }
    return std::nullopt;
}

// While it lives, a computation of the image ends at its next tile once `stopRequested` is set: vips
// reports its progress on the image it computes, and a killed image fails.
class StopWatch {
public:
    StopWatch(VipsImage* image, const std::atomic<bool>* stopRequested) {
        if (stopRequested == nullptr) {
            return;
        }
        m_image = VIPS_IMAGE(g_object_ref(image));
        vips_image_set_progress(m_image, TRUE);
        m_handler = g_signal_connect(m_image, "eval", G_CALLBACK(&StopWatch::evaluated),
                                     const_cast<std::atomic<bool>*>(stopRequested));
    }
    ~StopWatch() {
        if (m_image != nullptr) {
            g_signal_handler_disconnect(m_image, m_handler);
            g_object_unref(m_image);
        }
    }
    StopWatch(const StopWatch&) = delete;
    StopWatch& operator=(const StopWatch&) = delete;

private:
    static void evaluated(VipsImage* image, VipsProgress*, gpointer stopRequested) {
        if (static_cast<const std::atomic<bool>*>(stopRequested)->load()) {
            vips_image_set_kill(image, TRUE);
        }
    }

    VipsImage* m_image = nullptr;
    gulong m_handler = 0;
};

bool stopped(const std::atomic<bool>* stopRequested) {
    return stopRequested != nullptr && stopRequested->load();
}

bool copyToMemory(Image& image, const std::atomic<bool>* stopRequested = nullptr) {
    return apply(image, [stopRequested](VipsImage* in, VipsImage** out) {
        const StopWatch watch(in, stopRequested);
        *out = vips_image_copy_memory(in);
        return *out != nullptr ? 0 : -1;
    });
}

// Turns the pixels upright by the orientation tag. Pictures are read front to back as they are
// decoded, which a quarter turn cannot do, so a picture that must turn is decoded into memory first.
bool turnUpright(Image& image) {
    if (vips_image_get_orientation(image.get()) <= 1) {
        return true;
    }
    return copyToMemory(image) &&
           apply(image, [](VipsImage* in, VipsImage** out) { return vips_autorot(in, out, nullptr); });
}

// Whether a lossless format stored the picture.
bool isLosslessLoader(const QByteArray& loader) {
    return loader.startsWith("pngload") || loader.startsWith("gifload") || loader.startsWith("tiffload") ||
           loader == "bmp";
}

// Whether a JPEG's stored pixels are those a page shows: no turn and no colour conversion to make.
bool showsAsStored(VipsImage* image, const QByteArray& loader) {
    const VipsInterpretation interpretation = vips_image_get_interpretation(image);
    const int bands = vips_image_get_bands(image);
    return loader.startsWith("jpegload") && vips_image_get_orientation(image) <= 1 &&
           vips_image_get_typeof(image, VIPS_META_ICC_NAME) == 0 &&
           ((interpretation == VIPS_INTERPRETATION_sRGB && bands == 3) ||
            (interpretation == VIPS_INTERPRETATION_B_W && bands == 1));
}

// How many bytes a pixel takes in the savers that code a picture held whole (libheif with x265, cgif
// and its quantiser, libwebp, Qt's BMP writer), as measured on large photos; none for those that write
// as they read.
std::optional<int> wholePictureSaverBytes(ImageType type) {
    switch (type) {
    case ImageType::heic:
    case ImageType::heif:
        return 17;
    case ImageType::gif:
        return 12;
    case ImageType::bmp:
        return 10;
    case ImageType::webp:
        return 6;
    case ImageType::jpeg:
    case ImageType::png:
    case ImageType::tiff:
        break;
    }
    return std::nullopt;
}

// What a saver that holds the picture whole may take, which keeps a file action within its memory.
constexpr qint64 saverMemory = 220LL * 1024 * 1024;

} // namespace

ImageCodingResult VipsImageCodec::reencode(const QString& source, const QString& destination,
                                           const ImageEncoding& encoding,
                                           const std::atomic<bool>* stopRequested) {
    auto picture = encoding.maxDimension
                       ? vipspictures::openThumbnail(source, thumbnailEdge(*encoding.maxDimension))
                       : vipspictures::openFirstPicture(source);
    if (!picture) {
        return {ImageCodingStatus::unreadable, {}};
    }
    // From here on the file is a picture: what fails to decode is damaged.
    Image image = std::move(picture->image);
    // A larger picture goes from file to file as it is decoded, never held whole.
    const qint64 pixels = vipspictures::pixelCount(image.get());
    const bool held = pixels <= wholePicturePixels;
    if (const auto bytes = wholePictureSaverBytes(encoding.type); bytes && pixels * *bytes > saverMemory) {
        return {ImageCodingStatus::tooLarge, {}};
    }
    if (encoding.maxDimension) {
        // The thumbnail turned the pixels upright.
        vips_image_set_int(image.get(), VIPS_META_ORIENTATION, 1);
    } else if (!held && encoding.stripMetadata && vips_image_get_orientation(image.get()) > 1) {
        // A quarter turn needs the whole picture at hand.
        return {ImageCodingStatus::tooLarge, {}};
    } else if (encoding.stripMetadata && !turnUpright(image)) {
        // Without a tag to say the pixels lie sideways, they must be turned upright.
        vips_error_clear();
        return {ImageCodingStatus::damaged, {}};
    }
    // Savers would write vips' mark for none, 1 pixel per millimetre, as if the file stated it.
    if (!hasStatedResolution(image.get()) && !apply(image, [](VipsImage* in, VipsImage** out) {
            return vips_copy(in, out, "xres", defaultPixelsPerMillimetre, "yres", defaultPixelsPerMillimetre,
                             nullptr);
        })) {
        vips_error_clear();
        return {ImageCodingStatus::damaged, {}};
    }
    dropFields(image.get());
    const bool keepsProfile =
        !encoding.stripMetadata && encoding.type != ImageType::gif && encoding.type != ImageType::bmp;
    const bool opaqueFormat = encoding.type == ImageType::jpeg || encoding.type == ImageType::bmp;
    const bool converted =
        // The profile is not written: give the pixels the colours it described.
        (keepsProfile || vips_image_get_typeof(image.get(), VIPS_META_ICC_NAME) == 0 ||
         vipspictures::convertToSrgb(image)) &&
        (!opaqueFormat || !vips_image_hasalpha(image.get()) || flattenOntoWhite(image));
    // Every pixel decoded before the destination is touched tells a damaged source from a failed write;
    // a streamed one is decoded once more after a failed write to tell them apart.
    if (!converted || (held && !copyToMemory(image, stopRequested))) {
        vips_error_clear();
        return {ImageCodingStatus::damaged, {}};
    }
    std::optional<StopWatch> watch;
    watch.emplace(image.get(), stopRequested);
    auto failure = save(std::move(image), destination, encoding);
    watch.reset();
    if (!failure && stopped(stopRequested)) {
        failure = QString();
    }
    if (failure) {
        vips_error_clear();
        QFile::remove(destination);
        // A stopped save is not read again to learn why it failed.
        if (!held && !stopped(stopRequested) && !vipspictures::decodesWhole(source)) {
            return {ImageCodingStatus::damaged, {}};
        }
        return {ImageCodingStatus::unwritable, *failure};
    }
    return {ImageCodingStatus::written, {}};
}

std::variant<PageImage, ImageCodingStatus>
VipsImageCodec::decodeUpright(const QString& path, const std::atomic<bool>* stopRequested) {
    auto picture = vipspictures::openFirstPicture(path);
    if (!picture) {
        return ImageCodingStatus::unreadable;
    }
    PageImage page;
    if (hasStatedResolution(picture->image.get())) {
        page.dotsPerInch = dotsPerInch(vips_image_get_xres(picture->image.get()));
    }
    const QByteArray loader = picture->loader;
    QByteArray jpeg;
    Image image;
    if (const qint64 pixels = vipspictures::pixelCount(picture->image.get()); pixels > wholePicturePixels) {
        // Shrunk as it is read to about as many pixels as a picture held whole; the page keeps its size,
        // at a resolution as much lower.
        const int longest =
            std::max(vips_image_get_width(picture->image.get()), vips_image_get_height(picture->image.get()));
        const double scale = std::sqrt(double(wholePicturePixels) / double(pixels));
        picture = vipspictures::shrunkTo(std::move(picture), std::max(1, int(std::floor(longest * scale))));
        if (!picture) {
            return ImageCodingStatus::damaged;
        }
        image = std::move(picture->image);
        page.dotsPerInch *=
            double(std::max(vips_image_get_width(image.get()), vips_image_get_height(image.get()))) /
            double(longest);
    } else {
        image = std::move(picture->image);
        if (showsAsStored(image.get(), loader)) {
            QFile file;
            if (openRegularFile(file, path)) {
                jpeg = file.readAll();
            }
        }
        if (!turnUpright(image)) {
            vips_error_clear();
            return ImageCodingStatus::damaged;
        }
    }
    // Every computation of the picture happens here, from this image.
    const StopWatch watch(image.get(), stopRequested);
    auto decoded = vipspictures::toQImage(std::move(image));
    if (!decoded || stopped(stopRequested)) {
        vips_error_clear();
        return ImageCodingStatus::damaged;
    }
    page.image = std::move(*decoded);
    page.lossless = isLosslessLoader(loader);
    page.jpeg = std::move(jpeg);
    return page;
}

} // namespace vumo::platform
