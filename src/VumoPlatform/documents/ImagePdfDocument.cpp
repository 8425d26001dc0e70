/*
 * Writes a PDF front to back, one picture to a page, without returning to change earlier bytes.
 * The first drawable picture opens the file; for each one the coded picture goes out first, then
 * the drawing commands and the page object that refers to both. Finishing adds the catalogue, the
 * page tree and the cross-reference table, so it comes last. The table is built from byte offsets
 * noted as objects are written. Inside, object number 0 means failure, which the public calls turn
 * into the file's error text, or an empty string when the file reports no error.
 */
#include "VumoPlatform/documents/ImagePdfDocument.h"

#include "VumoPlatform/documents/EmbeddableJpeg.h"
#include "VumoPlatform/documents/PdfPoints.h"
#include "VumoPlatform/files/WriteFully.h"

#include <QBuffer>
#include <QImageWriter>
#include <QSizeF>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace vumo::platform {

namespace {

// The quality lossy pictures are coded at when they cannot keep their own coding.
constexpr int jpegQuality = 94;

QSizeF pageSizeInPoints(const PageImage& page) {
    // Without a usable resolution one pixel becomes one point. Otherwise 1700 × 2200 pixels at 200
    // dpi give 612 × 792 points.
    const double dpi = page.dotsPerInch > 0 ? page.dotsPerInch : double(pointsPerInch);
    return QSizeF(page.image.width(), page.image.height()) * (pointsPerInch / dpi);
}

// A number as PDF writes it: plain decimals, no exponent, no trailing zeros.
QByteArray pdfNumber(double value) {
    // The four fixed decimals guarantee a point, so stripping zeros stops there and never eats
    // into the whole number: 600 goes "600.0000", "600.", "600".
    QByteArray text = QByteArray::number(value, 'f', 4);
    while (text.endsWith('0')) {
        text.chop(1);
    }
    if (text.endsWith('.')) {
        text.chop(1);
    }
    return text;
}

// The zlib stream that PDF's FlateDecode reads, made a piece at a time so that a stop is seen within
// moments even for a picture of hundreds of megabytes; none once stopped.
std::optional<QByteArray> deflated(const QByteArray& bytes, const std::atomic<bool>* stopRequested) {
    constexpr qsizetype inputPiece = 4 * 1024 * 1024;
    constexpr uInt outputPiece = 256 * 1024;
    z_stream stream{};
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK) {
        return std::nullopt;
    }
    QByteArray coded;
    qsizetype offset = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END && status != Z_STREAM_ERROR &&
           !(stopRequested != nullptr && stopRequested->load())) {
        // Ten MiB go in as pieces of 4, 4 and 2; the last brings the offset to the end and so is
        // sent with Z_FINISH. Empty input gets Z_FINISH at once and still yields a valid stream.
        const qsizetype take = std::min(inputPiece, bytes.size() - offset);
        // zlib reads the input without writing it.
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData() + offset));
        stream.avail_in = static_cast<uInt>(take);
        offset += take;
        const int flush = offset == bytes.size() ? Z_FINISH : Z_NO_FLUSH;
        // A completely filled output piece means zlib may hold more, so it is called again before
        // new input replaces next_in. The array grows by a whole piece and is then cut back to
        // what was really produced.
        do {
            const qsizetype used = coded.size();
            coded.resize(used + outputPiece);
            stream.next_out = reinterpret_cast<Bytef*>(coded.data() + used);
            stream.avail_out = outputPiece;
            status = deflate(&stream, flush);
            coded.resize(used + (outputPiece - stream.avail_out));
        } while (stream.avail_out == 0 && status != Z_STREAM_ERROR);
    }
    deflateEnd(&stream);
    // A stop leaves the loop before Z_STREAM_END, so a half-made stream is never returned; one
    // that was already complete still is.
    return status == Z_STREAM_END ? std::optional(coded) : std::nullopt;
}

// The samples of an 8-bit picture row after row, without the padding QImage gives its rows.
QByteArray packedRows(const QImage& image, int bytesPerPixel) {
    // Widened before multiplying, so that big pictures do not overflow int. An RGB row of 5 pixels
    // is 15 bytes here, while QImage stores it in 16.
    const auto rowLength = static_cast<qsizetype>(image.width()) * bytesPerPixel;
    QByteArray packed(rowLength * image.height(), Qt::Uninitialized);
    for (int row = 0; row < image.height(); ++row) {
        std::memcpy(packed.data() + rowLength * row, image.constScanLine(row),
                    static_cast<size_t>(rowLength));
    }
    return packed;
}

// The alpha samples of an RGBA picture, none when every pixel is opaque.
std::optional<QByteArray> alphaOf(const QImage& rgba) {
    QByteArray alpha(static_cast<qsizetype>(rgba.width()) * rgba.height(), Qt::Uninitialized);
    bool clear = false;
    qsizetype next = 0;
    for (int row = 0; row < rgba.height(); ++row) {
        const uchar* pixel = rgba.constScanLine(row);
        for (int column = 0; column < rgba.width(); ++column, pixel += 4) {
            alpha[next++] = static_cast<char>(pixel[3]);
            clear = clear || pixel[3] != 255;
        }
    }
    return clear ? std::optional(alpha) : std::nullopt;
}

// The dictionary is left open: callers may append a soft mask, and writeStream adds the length and
// the closing brackets.
QByteArray imageDictionary(int width, int height, const char* colourSpace, const char* filter) {
    return QByteArrayLiteral("<< /Type /XObject /Subtype /Image /Width ") + QByteArray::number(width) +
           QByteArrayLiteral(" /Height ") + QByteArray::number(height) + QByteArrayLiteral(" /ColorSpace /") +
           colourSpace + QByteArrayLiteral(" /BitsPerComponent 8 /Filter /") + filter;
}

QByteArray reference(int object) {
    return QByteArray::number(object) + QByteArrayLiteral(" 0 R");
}

} // namespace

// Nothing is opened yet, so a path that cannot be written shows up at the first addPage. The stop
// flag is not owned and must outlive the document's use of it.
ImagePdfDocument::ImagePdfDocument(const QString& path, const std::atomic<bool>* stopRequested)
    : m_file(path), m_stopRequested(stopRequested) {}

std::optional<QString> ImagePdfDocument::addPage(const PageImage& page) {
    if (page.image.isNull()) {
        return QString();
    }
    if (!m_started) {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            return failure();
        }
        // Two placeholders keep the places of objects 1 and 2, which makes the first object
        // written number 3. The header below is 15 bytes long, so that object starts at offset 15.
        m_started = true;
        // The catalogue and the page tree are written last, when every page is known.
        m_objectOffsets = {-1, -1};
        // The binary comment tells file transfers the file is not text.
        if (!write(QByteArrayLiteral("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"))) {
            return failure();
        }
    }
    int image = 0;
    const auto jpeg = page.jpeg.isEmpty() ? std::nullopt : embeddableJpeg(page.jpeg);
    // The page size comes from the decoded image, so the stored JPEG is used only if its sides
    // agree: a 4000 × 3000 file beside a 3000 × 4000 image is coded anew. When it is used, the
    // lossless flag plays no part.
    if (jpeg && jpeg->width == page.image.width() && jpeg->height == page.image.height()) {
        image = writeStream(imageDictionary(jpeg->width, jpeg->height,
                                            jpeg->components == 1 ? "DeviceGray" : "DeviceRGB", "DCTDecode"),
                            jpeg->bytes);
    } else {
        const bool alpha = page.image.hasAlphaChannel();
        // Unpremultiplied RGBA keeps the colours separate from the alpha, as the soft mask needs:
        // the viewer applies the alpha itself.
        const QImage pixels =
            page.image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
        int softMask = 0;
        // The mask is written before the picture because the picture's dictionary has to name its
        // object number. An alpha channel that is opaque throughout gets no mask.
        if (const auto samples = alpha ? alphaOf(pixels) : std::nullopt) {
            const auto coded = deflated(*samples, m_stopRequested);
            softMask = coded ? writeStream(imageDictionary(pixels.width(), pixels.height(), "DeviceGray",
                                                           "FlateDecode"),
                                           *coded)
                             : 0;
            if (softMask == 0) {
                return failure();
            }
        }
        image = writeImage(alpha ? pixels.convertToFormat(QImage::Format_RGB888) : pixels, page.lossless,
                           softMask);
    }
    if (image == 0) {
        return failure();
    }
    const QSizeF points = pageSizeInPoints(page);
    const QByteArray width = pdfNumber(points.width());
    const QByteArray height = pdfNumber(points.height());
    // PDF draws an image into a square of side 1, so the matrix scales it to the page, for
    // instance "612 0 0 792 0 0 cm".
    const int content =
        writeStream(QByteArrayLiteral("<<"), "q " + width + " 0 0 " + height + " 0 0 cm /Im0 Do Q\n");
    const int pageObject =
        writeObject(QByteArrayLiteral("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ") + width + ' ' + height +
                    QByteArrayLiteral("] /Resources << /XObject << /Im0 ") + reference(image) +
                    QByteArrayLiteral(" >> >> /Contents ") + reference(content) + QByteArrayLiteral(" >>"));
    if (content == 0 || pageObject == 0) {
        return failure();
    }
    // Only a page whose objects were all written joins the page tree.
    m_pages.append(pageObject);
    return std::nullopt;
}

std::optional<QString> ImagePdfDocument::finish() {
    if (!m_started || m_pages.isEmpty()) {
        return QString();
    }
    QByteArray kids;
    for (const int page : std::as_const(m_pages)) {
        kids += reference(page) + ' ';
    }
    // Fills the first placeholder; this must happen before the write moves the offset on.
    m_objectOffsets[0] = m_offset;
    if (!write(QByteArrayLiteral("1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"))) {
        return failure();
    }
    m_objectOffsets[1] = m_offset;
    if (!write(QByteArrayLiteral("2 0 obj\n<< /Type /Pages /Kids [") + kids + QByteArrayLiteral("] /Count ") +
               QByteArray::number(m_pages.size()) + QByteArrayLiteral(" >>\nendobj\n"))) {
        return failure();
    }
    const qint64 table = m_offset;
    // The table also lists the free object 0. One page without a mask makes objects 1 to 5, so the
    // count is 6.
    const QByteArray count = QByteArray::number(m_objectOffsets.size() + 1);
    QByteArray xref = QByteArrayLiteral("xref\n0 ") + count + QByteArrayLiteral("\n0000000000 65535 f \n");
    for (const qint64 offset : std::as_const(m_objectOffsets)) {
        // Every entry is exactly 20 bytes long.
        xref += QByteArray::number(offset).rightJustified(10, '0') + QByteArrayLiteral(" 00000 n \n");
    }
    xref += QByteArrayLiteral("trailer\n<< /Size ") + count +
            QByteArrayLiteral(" /Root 1 0 R >>\nstartxref\n") + QByteArray::number(table) +
            QByteArrayLiteral("\n%%EOF\n");
    if (!write(xref)) {
        return failure();
    }
    // Closing can fail too, so the error is looked at only afterwards.
    m_file.close();
    return m_file.error() == QFileDevice::NoError ? std::nullopt : failure();
}

int ImagePdfDocument::writeObject(const QByteArray& dictionary) {
    const int number = static_cast<int>(m_objectOffsets.size()) + 1;
    m_objectOffsets.append(m_offset);
    return write(QByteArray::number(number) + QByteArrayLiteral(" 0 obj\n") + dictionary +
                 QByteArrayLiteral("\nendobj\n"))
               ? number
               : 0;
}

// The length stands ahead of the data, so the whole stream must be in memory before its object is
// begun.
int ImagePdfDocument::writeStream(const QByteArray& openDictionary, const QByteArray& stream) {
    const int number = static_cast<int>(m_objectOffsets.size()) + 1;
    m_objectOffsets.append(m_offset);
    const QByteArray head = QByteArray::number(number) + QByteArrayLiteral(" 0 obj\n") + openDictionary +
                            QByteArrayLiteral(" /Length ") + QByteArray::number(stream.size()) +
                            QByteArrayLiteral(" >>\nstream\n");
    return write(head) && write(stream) && write(QByteArrayLiteral("\nendstream\nendobj\n")) ? number : 0;
}

// Expects RGB888, three bytes a pixel. The stop flag is heeded only on the lossless path.
int ImagePdfDocument::writeImage(const QImage& pixels, bool lossless, int softMask) {
    const QByteArray mask =
        softMask != 0 ? QByteArrayLiteral(" /SMask ") + reference(softMask) : QByteArray();
    if (lossless) {
        const auto coded = deflated(packedRows(pixels, 3), m_stopRequested);
        return coded
                   ? writeStream(
                         imageDictionary(pixels.width(), pixels.height(), "DeviceRGB", "FlateDecode") + mask,
                         *coded)
                   : 0;
    }
    QByteArray coded;
    QBuffer buffer(&coded);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(jpegQuality);
    if (!writer.write(pixels)) {
        return 0;
    }
    return writeStream(imageDictionary(pixels.width(), pixels.height(), "DeviceRGB", "DCTDecode") + mask,
                       coded);
}

// All output has to pass through here: the offset is the file position that the cross-reference
// table relies on.
bool ImagePdfDocument::write(const QByteArray& bytes) {
    if (!writeFully(m_file, bytes)) {
        return false;
    }
    m_offset += bytes.size();
    return true;
}

// An empty answer therefore also stands for a requested stop or a picture that could not be coded.
std::optional<QString> ImagePdfDocument::failure() const {
    return m_file.error() == QFileDevice::NoError ? QString() : m_file.errorString();
}

} // namespace vumo::platform
