#pragma once

#include "VumoPlatform/documents/PdfTextReader.h"

namespace vumo::platform {

// PDF text read with poppler-qt6. Poppler's own error lines go to the platform category's debug
// output, never straight to standard error.
class PopplerPdfTextReader final : public PdfTextReader {
public:
    PopplerPdfTextReader();
    PdfText read(const QString& path, const std::atomic<bool>* stopRequested = nullptr) override;
};

} // namespace vumo::platform
