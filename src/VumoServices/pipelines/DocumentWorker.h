#pragma once

#include "VumoKit/lanes/DocumentFormat.h"
#include "VumoPlatform/documents/PaginatedPdf.h"
#include "VumoServices/pipelines/PipelineError.h"

#include <QSizeF>
#include <QString>
#include <QTextDocument>

#include <atomic>
#include <memory>
#include <optional>
#include <variant>

namespace vumo::services {

// What a document says of its own pages, where it says anything.
struct DocumentAttributes {
    std::optional<QSizeF> paperSize;
    std::optional<double> topMargin;
    std::optional<double> leftMargin;
    std::optional<double> bottomMargin;
    std::optional<double> rightMargin;

    friend bool operator==(const DocumentAttributes&, const DocumentAttributes&) = default;
};

// Reads and writes documents as rich text. Every operation blocks and may run on any thread; a
// document it hands out belongs to the calling thread. Names in errors are file names only. An
// operation given `stopRequested` ends soon after it is set, as a failure.
class DocumentWorker {
public:
    using PageGeometry = platform::PageGeometry;
    // A document read for converting: its text, and what it says of its pages.
    struct Read {
        std::unique_ptr<QTextDocument> text;
        DocumentAttributes attributes;
    };
    // A document read for laying out on pages.
    struct Paged {
        std::unique_ptr<QTextDocument> text;
        PageGeometry page;
    };

    static constexpr double smallestPaperSide = 100;
    static constexpr double defaultMargin = 72;
    // A4, when neither the document nor the user's settings give a usable paper.
    static inline const QSizeF fallbackPaper{595.28, 841.89};

    virtual ~DocumentWorker() = default;

    // The document in `path` (by its extension), with the system font at 12 points as default.
    virtual std::variant<Read, PipelineError> read(const QString& path,
                                                   const std::atomic<bool>* stopRequested = nullptr) = 0;
    // The document and the page it is laid out on: its own paper when usable, else `fallbackPaper`
    // when usable, else A4; its own margins, else 72 points each.
    virtual std::variant<Paged, PipelineError>
    readForPaging(const QString& path, std::optional<QSizeF> fallbackPaper,
                  const std::atomic<bool>* stopRequested = nullptr) = 0;
    // The text of every page of a PDF, pages joined by a line feed; locked, or noText for a scan.
    virtual std::variant<std::unique_ptr<QTextDocument>, PipelineError>
    readPDF(const QString& path, const std::atomic<bool>* stopRequested = nullptr) = 0;
    // Writes `text` at `destination` in `format`; unsupported for PDF and RTFD. `outputName` is the
    // name the user knows the output by.
    virtual std::optional<PipelineError> write(const QTextDocument& text, const QString& destination,
                                               kit::DocumentFormat format, const QString& outputName,
                                               const std::atomic<bool>* stopRequested = nullptr) = 0;
    // Writes `text` as a PDF laid out on `page`.
    virtual std::optional<PipelineError> writePDF(QTextDocument& text, const PageGeometry& page,
                                                  const QString& destination, const QString& outputName) = 0;
};

// The page a document is laid out on, by the rules above.
platform::PageGeometry pageGeometry(const DocumentAttributes& attributes,
                                    std::optional<QSizeF> fallbackPaper);

} // namespace vumo::services
