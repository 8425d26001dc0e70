/*
 * Turns a file URL's extension into a document format by lowercasing it and scanning a small alias
 * table, so that "htm" and "html" both give html.
 */
#include "VumoKit/lanes/DocumentFormat.h"

#include "VumoKit/support/AsciiCase.h"

#include <string>
#include <utility>

namespace vumo::kit {

namespace {

// Extensions accepted for each format, in table order; the first match wins.
constexpr std::array<std::pair<std::string_view, DocumentFormat>, 10> acceptedExtensions{{
    {"pdf", DocumentFormat::pdf},
    {"docx", DocumentFormat::docx},
    {"doc", DocumentFormat::doc},
    {"rtf", DocumentFormat::rtf},
    {"rtfd", DocumentFormat::rtfd},
    {"odt", DocumentFormat::odt},
    {"html", DocumentFormat::html},
    {"htm", DocumentFormat::html},
    {"txt", DocumentFormat::txt},
    {"text", DocumentFormat::txt},
}};

} // namespace

std::optional<DocumentFormat> matchingDocumentFormat(const Url& url) {
    const std::string extension = asciiLowercased(url.pathExtension());
    if (extension.empty()) {
        return std::nullopt;
    }
    // Whole extensions are compared, so "docx" cannot stop at "doc". "HTM" arrives here as "htm"
    // and gives html; "md" matches no row and ends in nullopt.
    for (const auto& [accepted, format] : acceptedExtensions) {
        if (accepted == extension) {
            return format;
        }
    }
    return std::nullopt;
}

} // namespace vumo::kit
