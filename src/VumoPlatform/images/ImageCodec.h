#pragma once

#include "VumoPlatform/images/ImageType.h"

#include <QImage>
#include <QString>

#include <atomic>
#include <optional>
#include <variant>

namespace vumo::platform {

// How reencode() writes a picture.
struct ImageEncoding {
    ImageType type = ImageType::jpeg;
    // 0 … 1; lossy formats take round(quality × 100) as their quality.
    double quality = 1.0;
    // Longest side in pixels: the picture is shrunk to fit (never enlarged) and turned upright.
    // None: full size, pixels as stored.
    std::optional<double> maxDimension;
    // No metadata and no colour profile at all; colours are converted to sRGB first so they hold.
    bool stripMetadata = false;
};

enum class ImageCodingStatus {
    written,
    // The source is missing, or not a picture.
    unreadable,
    // The source is a picture whose data is cut short or broken.
    damaged,
    // The destination could not be created or the encoder failed.
    unwritable,
    // The picture has more pixels than can be held in memory for this output, which cannot be
    // written without holding it whole.
    tooLarge,
};

// The most pixels a picture is decoded whole into memory with, some 64 MB at four bytes a pixel.
// Larger pictures are streamed from file to file or shrunk while they load, so that a small file of
// a huge picture (a 20000×20000 PNG takes 1 MB) cannot make a reader take gigabytes.
inline constexpr qint64 wholePicturePixels = 16 * 1024 * 1024;

struct ImageCodingResult {
    ImageCodingStatus status = ImageCodingStatus::written;
    // When unwritable: the system's one-line reason ("No space left on device"), empty when the writer
    // gave none. Never a path.
    QString reason;

    friend bool operator==(const ImageCodingResult&, const ImageCodingResult&) = default;
};

// A picture decoded to be drawn on a page.
struct PageImage {
    // Upright (the file's orientation applied), 8-bit sRGB with alpha where the file has it.
    QImage image;
    // The file's own resolution; 72 when it states none.
    double dotsPerInch = 72.0;
    // The file was stored without loss (PNG, GIF, BMP, TIFF), so a page should not recompress it.
    bool lossless = false;
    // The whole file, when it is a JPEG whose stored pixels are already what `image` shows (upright,
    // grey or RGB without a colour profile), so a page may show its coded picture as it is.
    QByteArray jpeg;
};

// Reads and writes pictures. Every call blocks and may come from any thread; never call it on the main
// thread. Only the first picture of a file is used (the first frame of an animation, the first page of
// a TIFF, the primary image of a HEIF file). A call given `stopRequested` gives up soon after it is
// set, as for a damaged or unwritable picture.
class ImageCodec {
public:
    virtual ~ImageCodec() = default;

    // Writes the first picture of `source` to `destination` (a new file; its name's extension does not
    // matter) in `encoding.type`. Unless stripped, the output keeps the EXIF block (without its embedded
    // thumbnail), IPTC and the colour profile as far as its format holds them; XMP and comments are
    // dropped. Its orientation tag always describes its pixels. Transparency written to a format without
    // it is flattened onto white. On failure nothing is left at `destination`.
    virtual ImageCodingResult reencode(const QString& source, const QString& destination,
                                       const ImageEncoding& encoding,
                                       const std::atomic<bool>* stopRequested = nullptr) = 0;

    // The first picture of the file, upright; unreadable or damaged when it cannot be read. A picture
    // of more than wholePicturePixels is shrunk to about that many, and `dotsPerInch` falls to match,
    // so that its page keeps the picture's size.
    virtual std::variant<PageImage, ImageCodingStatus>
    decodeUpright(const QString& path, const std::atomic<bool>* stopRequested = nullptr) = 0;
};

} // namespace vumo::platform
