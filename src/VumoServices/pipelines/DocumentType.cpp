/*
 * Turns a document format into the type used to read and write it as text, and a file URL into the
 * format its name stands for. Both answers are optional, so a caller has to handle an empty one
 * before going on.
 */
#include "VumoServices/pipelines/DocumentType.h"

#include "VumoKit/support/Url.h"

namespace vumo::services {

std::optional<DocumentType> documentType(kit::DocumentFormat format) {
    switch (format) {
    case kit::DocumentFormat::pdf:
        return std::nullopt;
    case kit::DocumentFormat::docx:
        return DocumentType::officeOpenXML;
    case kit::DocumentFormat::doc:
        return DocumentType::msWord97;
    case kit::DocumentFormat::rtf:
        return DocumentType::rtf;
    case kit::DocumentFormat::rtfd:
        return DocumentType::rtfd;
    case kit::DocumentFormat::odt:
        return DocumentType::openDocumentText;
    case kit::DocumentFormat::html:
        return DocumentType::html;
    case kit::DocumentFormat::txt:
        return DocumentType::plainText;
    }
    // With no default label, a compiler that warns about unhandled enumerators can point here when
    // a format is added.
    return std::nullopt;
}

std::optional<kit::DocumentFormat> documentFormat(const QUrl& url) {
    // Fully encoded, so a '#' or '?' in a file name stays part of the path.
    return kit::matchingDocumentFormat(kit::Url::parse(url.toString(QUrl::FullyEncoded).toStdString()));
}

} // namespace vumo::services
