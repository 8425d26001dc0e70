#pragma once

#include "VumoPlatform/codecs/PdfPages.h"

#include <QString>

#include <memory>

namespace vumo::platform {

// openPdfPages() on poppler: none for a file poppler cannot read, a locked one or one without pages.
std::unique_ptr<PdfPages> openPopplerPdfPages(const QString& path);

} // namespace vumo::platform
