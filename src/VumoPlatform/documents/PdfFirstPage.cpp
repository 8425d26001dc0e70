#include "VumoPlatform/documents/PdfFirstPage.h"

#include "VumoPlatform/codecs/CodecModule.h"

namespace vumo::platform {

std::optional<QImage> pdfFirstPage(const QString& path, int edgePixels) {
    const CodecModule* module = codecModule(CodecLibrary::pdf);
    return module != nullptr && module->pdfFirstPage != nullptr ? module->pdfFirstPage(path, edgePixels)
                                                                : std::nullopt;
}

} // namespace vumo::platform
