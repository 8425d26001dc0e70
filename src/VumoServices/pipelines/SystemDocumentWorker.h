#pragma once

#include "VumoPlatform/documents/OfficeConverter.h"
#include "VumoPlatform/documents/PdfTextReader.h"
#include "VumoServices/pipelines/DocumentWorker.h"

namespace vumo::services {

// Reads plain text and HTML itself, Word, RTF and ODT documents through the office converter (as
// HTML, whose page rule gives the document's pages), and PDFs through the text reader; writes them
// back the same ways. Works through the converter and reader it is given, which outlive it.
class SystemDocumentWorker final : public DocumentWorker {
public:
    SystemDocumentWorker(platform::OfficeConverter& converter, platform::PdfTextReader& pdfText)
        : m_converter(&converter), m_pdfText(&pdfText) {}

    std::variant<Read, PipelineError> read(const QString& path,
                                           const std::atomic<bool>* stopRequested = nullptr) override;
    std::variant<Paged, PipelineError>
    readForPaging(const QString& path, std::optional<QSizeF> fallbackPaper,
                  const std::atomic<bool>* stopRequested = nullptr) override;
    std::variant<std::unique_ptr<QTextDocument>, PipelineError>
    readPDF(const QString& path, const std::atomic<bool>* stopRequested = nullptr) override;
    std::optional<PipelineError> write(const QTextDocument& text, const QString& destination,
                                       kit::DocumentFormat format, const QString& outputName,
                                       const std::atomic<bool>* stopRequested = nullptr) override;
    std::optional<PipelineError> writePDF(QTextDocument& text, const PageGeometry& page,
                                          const QString& destination, const QString& outputName) override;

private:
    platform::OfficeConverter* m_converter;
    platform::PdfTextReader* m_pdfText;
};

} // namespace vumo::services
