#pragma once

#include <QString>

#include <atomic>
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

// Reads the text of PDF files. Any thread; blocks. A read given `stopRequested` ends at the next page
// once it is set, with the pages read so far.
class PdfTextReader {
public:
    virtual ~PdfTextReader() = default;
    virtual PdfText read(const QString& path, const std::atomic<bool>* stopRequested = nullptr) = 0;
};

} // namespace vumo::platform
