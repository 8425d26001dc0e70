#pragma once

#include "VumoKit/support/RawEnum.h"
#include "VumoKit/support/Url.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace vumo::kit {

// The document formats conversion reads and writes.
enum class DocumentFormat {
    pdf,
    docx,
    doc,
    rtf,
    rtfd,
    odt,
    html,
    txt,
};

template <>
struct EnumTable<DocumentFormat> {
    static constexpr std::array cases{
        std::pair{DocumentFormat::pdf, std::string_view{"pdf"}},
        std::pair{DocumentFormat::docx, std::string_view{"docx"}},
        std::pair{DocumentFormat::doc, std::string_view{"doc"}},
        std::pair{DocumentFormat::rtf, std::string_view{"rtf"}},
        std::pair{DocumentFormat::rtfd, std::string_view{"rtfd"}},
        std::pair{DocumentFormat::odt, std::string_view{"odt"}},
        std::pair{DocumentFormat::html, std::string_view{"html"}},
        std::pair{DocumentFormat::txt, std::string_view{"txt"}},
    };
};

namespace detail {
struct DocumentFormatFacts {
    std::string_view label;
    bool canBeTarget;
};
// Indexed by the enumeration's declaration order.
inline constexpr std::array<DocumentFormatFacts, 8> documentFormatFacts{{
    {"PDF", true},
    {"Word", true},
    {"Word", true},
    {"RTF", true},
    {"RTF", false},
    {"ODT", true},
    {"HTML", true},
    {"Text", true},
}};
static_assert(documentFormatFacts.size() == EnumTable<DocumentFormat>::cases.size());
} // namespace detail

// The extension written for a converted file.
constexpr std::string_view pathExtension(DocumentFormat format) {
    return rawValue(format);
}
// Short name used in the conversion lane's title.
constexpr std::string_view label(DocumentFormat format) {
    return detail::documentFormatFacts[static_cast<std::size_t>(format)].label;
}
constexpr bool canBeTarget(DocumentFormat format) {
    return detail::documentFormatFacts[static_cast<std::size_t>(format)].canBeTarget;
}

// What a PDF may be converted to, and what other documents may be converted to; the first member
// of each is the setting's default.
inline constexpr std::array pdfTargets{DocumentFormat::docx, DocumentFormat::rtf, DocumentFormat::txt};
inline constexpr std::array textTargets{DocumentFormat::pdf, DocumentFormat::docx, DocumentFormat::rtf};

// The format a file URL's extension names, in any letter case; the contents are not looked at.
std::optional<DocumentFormat> matchingDocumentFormat(const Url& url);

} // namespace vumo::kit
