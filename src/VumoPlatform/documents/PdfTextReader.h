#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace vumo::platform {

// The text of a PDF, page by page.
struct PdfText {
    enum class Status {
        read,
        // The file is not a PDF, or is damaged beyond reading.
        notPdf,
        // It needs a password to open.
        locked,
    };
    Status status = Status::notPdf;
    // One entry a page, in order; none for a page that could not be read.
    std::vector<std::optional<QString>> pages;
};

// Reads the text of PDF files. Any thread; blocks.
class PdfTextReader {
public:
    virtual ~PdfTextReader() = default;
    virtual PdfText read(const QString& path) = 0;
};

} // namespace vumo::platform
