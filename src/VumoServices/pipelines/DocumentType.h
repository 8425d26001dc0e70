#pragma once

#include "VumoKit/lanes/DocumentFormat.h"

#include <QUrl>

#include <optional>

namespace vumo::services {

// How a document format is read and written here.
enum class DocumentType {
    plainText,
    html,
    rtf,
    // A folder holding "TXT.rtf" and its attachments.
    rtfd,
    msWord97,
    officeOpenXML,
    openDocumentText,
};

// None for PDF, which has no text document type of its own.
std::optional<DocumentType> documentType(kit::DocumentFormat format);

// The format a file URL names by its extension, in any letter case; the file is never read.
std::optional<kit::DocumentFormat> documentFormat(const QUrl& url);

} // namespace vumo::services
