#pragma once

#include "VumoPlatform/archives/Archiver.h"
#include "VumoPlatform/codecs/PdfPages.h"
#include "VumoPlatform/documents/PdfTextReader.h"
#include "VumoPlatform/images/ImageCodec.h"

#include <QImage>
#include <QString>

#include <memory>
#include <optional>

namespace vumo::platform {

// The picture, PDF and archive code on libvips, poppler and libarchive lives in loadable modules, one
// per library: those libraries bring some eighty others with them, which would cost every session
// their memory and start time although most never touch a file. Each module is loaded on first use
// and stays loaded, and brings only its own library's dependencies: zipping a text file does not load
// the picture library, nor does a PDF's thumbnail.
enum class CodecLibrary {
    // libvips: imageThumbnail, makeImageCodec.
    pictures,
    // poppler: makePdfTextReader, openPdfPages.
    pdf,
    // libarchive: makeArchiver.
    archives,
};

// The table a module hands out, with what its library does filled in and the rest null; both sides are
// built together from this header.
struct CodecModule {
    int version = 0;
    std::optional<QImage> (*imageThumbnail)(const QString& path, int edgePixels) = nullptr;
    std::unique_ptr<ImageCodec> (*makeImageCodec)() = nullptr;
    std::unique_ptr<Archiver> (*makeArchiver)() = nullptr;
    std::unique_ptr<PdfTextReader> (*makePdfTextReader)() = nullptr;
    // None for a file that is no readable PDF, is locked or has no pages.
    std::unique_ptr<PdfPages> (*openPdfPages)(const QString& path) = nullptr;
};

// Changes whenever the table does, so that a module of another build is refused.
inline constexpr int codecModuleVersion = 6;
// Each module's one exported function: `extern "C" const CodecModule* vumoCodecModule()`.
inline constexpr char codecModuleEntry[] = "vumoCodecModule";

// Any thread: the library's module, loaded on the first call. Null when it cannot be loaded, which is
// warned about once; the callers then answer as for a file they cannot read.
const CodecModule* codecModule(CodecLibrary library);

} // namespace vumo::platform
