#pragma once

#include "VumoKit/lanes/DocumentFormat.h"
#include "VumoPlatform/documents/PaperSource.h"
#include "VumoServices/pipelines/DocumentWorker.h"
#include "VumoServices/pipelines/DropPipeline.h"

#include <optional>

namespace vumo::services {

// Converts dropped documents: PDFs into the PDF target, every other document into the text target.
// Works through the worker and paper source it is given, which outlive it.
class DocumentConvertPipeline final : public DropPipeline {
public:
    DocumentConvertPipeline(DocumentWorker& worker, const platform::PaperSource& paper,
                            kit::DocumentFormat pdfTarget, kit::DocumentFormat textTarget)
        : pdfTarget(pdfTarget), textTarget(textTarget), m_worker(&worker), m_paper(&paper) {}

    // The format these files would be converted to; none when the lane does not apply.
    std::optional<kit::DocumentFormat> target(const QList<QUrl>& urls) const;

    kit::PipelineID id() const override { return kit::PipelineID::documentConvert; }
    QString title() const override;
    QString symbol() const override;
    bool accepts(const QList<QUrl>& urls) const override;
    PipelineOutcome run(const QList<QUrl>& urls, const QString& folder,
                        const ProgressReporter& progress) const override;
    // "To PDF", "To Word", …, and the symbol of the target's kind.
    QString titleFor(const QList<QUrl>& urls) const override;
    QString symbolFor(const QList<QUrl>& urls) const override;
    PipelineHandle configured(const DropOptions& options) const override;

    kit::DocumentFormat pdfTarget;
    kit::DocumentFormat textTarget;

private:
    DocumentWorker* m_worker;
    const platform::PaperSource* m_paper;
};

} // namespace vumo::services
