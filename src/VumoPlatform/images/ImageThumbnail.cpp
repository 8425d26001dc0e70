#include "VumoPlatform/images/ImageThumbnail.h"

#include "VumoPlatform/codecs/CodecModule.h"
#include "VumoPlatform/images/ImageCodec.h"

#include <QColorSpace>
#include <QFile>
#include <QImageReader>

#include <algorithm>

namespace vumo::platform {

namespace {

// The types Qt decodes well itself, recognised by their contents: their thumbnails need none of the
// picture module's libraries, whose tens of megabytes would otherwise stay in the process for good
// after the first picture dropped on the Tray.
bool qtReadsWell(const QByteArray& format) {
    return format == "png" || format == "jpeg" || format == "gif" || format == "bmp";
}

// Fits `size` into `edge` by `edge`, never enlarging, the shorter side rounded as libvips rounds it.
QSize fitted(QSize size, int edge) {
    const int longest = std::max(size.width(), size.height());
    if (longest <= edge) {
        return size;
    }
    const double scale = static_cast<double>(edge) / longest;
    return {std::clamp(qRound(size.width() * scale), 1, edge),
            std::clamp(qRound(size.height() * scale), 1, edge)};
}

// Whether the file holds a colour profile, looked for where PNG and JPEG keep one: near the start,
// before the pixels.
bool carriesProfile(const QString& path, const QByteArray& format) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray head = file.read(256 * 1024);
    return format == "png" ? head.contains("iCCP") : head.contains(QByteArrayLiteral("ICC_PROFILE\0"));
}

// None when Qt cannot give the picture as the contract says, which libvips then tries.
std::optional<QImage> qtThumbnail(const QString& path, int edge) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (!qtReadsWell(format)) {
        return std::nullopt;
    }
    const QSize stored = reader.size();
    if (!stored.isValid()) {
        return std::nullopt;
    }
    // Qt decodes any but a JPEG whole before shrinking it; libvips shrinks a large one as it reads.
    if (format != "jpeg" && qint64(stored.width()) * stored.height() > wholePicturePixels) {
        return std::nullopt;
    }
    // JPEG decodes straight to a fraction of its size (the stored size is before orientation, which a
    // square box does not mind). The others are decoded whole and scaled here in 32 bits: Qt's own
    // scaling while reading keeps a palette picture's pixels but not its palette.
    if (const QSize size = fitted(stored, edge); format == "jpeg" && size != stored) {
        reader.setScaledSize(size);
    }
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) {
        return std::nullopt;
    }
    const QColorSpace space = image.colorSpace();
    if (!space.isValid() && (format == "png" || format == "jpeg") && carriesProfile(path, format)) {
        // A profile Qt cannot apply (CMYK, lookup tables): libvips can.
        return std::nullopt;
    }
    if (const QSize size = fitted(image.size(), edge); size != image.size()) {
        image = image
                    .convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                             : QImage::Format_RGB32)
                    .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        image.setColorSpace(space);
    }
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb)) {
        image.convertToColorSpace(QColorSpace::SRgb);
    }
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
}

} // namespace

std::optional<QImage> imageThumbnail(const QString& path, int edgePixels) {
    if (edgePixels < 1) {
        return std::nullopt;
    }
    if (auto picture = qtThumbnail(path, edgePixels)) {
        return picture;
    }
    const CodecModule* module = codecModule(CodecLibrary::pictures);
    return module != nullptr && module->imageThumbnail != nullptr ? module->imageThumbnail(path, edgePixels)
                                                                  : std::nullopt;
}

} // namespace vumo::platform
