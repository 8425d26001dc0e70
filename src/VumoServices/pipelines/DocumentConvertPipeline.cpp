/*
 * Picks one target format for a whole drop, then converts the inputs one by one, each to its own
 * output. target() is the single judge: accepts(), the title, the symbol and run() all ask it, so
 * what is offered matches what is done. In run(), PipelineSupport goes through the inputs and
 * supplies a temporary path for each, while the worker reads the input into a text document and
 * writes that out in the target format.
 */
#include "VumoServices/pipelines/DocumentConvertPipeline.h"

#include "VumoPlatform/support/QtText.h"
#include "VumoServices/pipelines/DocumentType.h"
#include "VumoServices/pipelines/PipelineSupport.h"

#include <set>

namespace vumo::services {

std::optional<kit::DocumentFormat> DocumentConvertPipeline::target(const QList<QUrl>& urls) const {
    if (urls.isEmpty()) {
        return std::nullopt;
    }
    std::set<kit::DocumentFormat> formats;
    for (const QUrl& url : urls) {
        // One file without a known document format refuses the whole drop, not just that file.
        const auto format = documentFormat(url);
        if (!format) {
            return std::nullopt;
        }
        formats.insert(*format);
    }
    kit::DocumentFormat candidate = textTarget;
    // PDFs go to pdfTarget and everything else to textTarget, and a run has one target, so the two
    // kinds cannot be mixed. Three PDFs make a set of size 1 and pass; a PDF beside another format
    // makes size 2 and gives none.
    if (formats.contains(kit::DocumentFormat::pdf)) {
        if (formats.size() > 1) {
            return std::nullopt;
        }
        candidate = pdfTarget;
    }
    if (!kit::canBeTarget(candidate)) {
        return std::nullopt;
    }
    // Inputs that all have the target's format already have nothing to become; beside others, they are
    // written again in it.
    if (formats.size() == 1 && formats.contains(candidate)) {
        return std::nullopt;
    }
    return candidate;
}

QString DocumentConvertPipeline::title() const {
    return QStringLiteral("Convert");
}

QString DocumentConvertPipeline::symbol() const {
    return QStringLiteral("doc.on.doc");
}

bool DocumentConvertPipeline::accepts(const QList<QUrl>& urls) const {
    return target(urls).has_value();
}

QString DocumentConvertPipeline::titleFor(const QList<QUrl>& urls) const {
    const auto format = target(urls);
    return format ? QStringLiteral("To ") + platform::toQString(kit::label(*format)) : title();
}

QString DocumentConvertPipeline::symbolFor(const QList<QUrl>& urls) const {
    const auto format = target(urls);
    if (!format) {
        return symbol();
    }
    return *format == kit::DocumentFormat::pdf ? QStringLiteral("doc.richtext") : QStringLiteral("doc.text");
}

PipelineHandle DocumentConvertPipeline::configured(const DropOptions& options) const {
    // The new pipeline shares this one's worker and paper source, so both must outlive it as well.
    return std::make_shared<DocumentConvertPipeline>(*m_worker, *m_paper, options.pdfTarget(),
                                                     options.textTarget());
}

PipelineOutcome DocumentConvertPipeline::run(const QList<QUrl>& urls, const QString& folder,
                                             const ProgressReporter& progress) const {
    // Tested before target(), which also gives none for an empty list, so that missing input is
    // reported apart from unsupported input.
    if (urls.isEmpty()) {
        return PipelineError::noInput();
    }
    const auto format = target(urls);
    if (!format) {
        return PipelineError::unsupported();
    }
    // Asked once, so every input of the run is laid out on the same paper.
    const std::optional<QSizeF> fallbackPaper = m_paper->paperSize();
    const QString extension = platform::toQString(kit::pathExtension(*format));
    DocumentWorker& worker = *m_worker;

    // Both callbacks capture locals of this call by reference, so they must not be kept after it
    // returns.
    return PipelineSupport::runEachInput(urls, progress, [&](const QString& input, qsizetype) {
        const QString base = PipelineSupport::baseName(input);
        return PipelineSupport::writeOutput(
            folder, base, extension,
            [&](const QString& temporary, const QString& outputName) -> std::optional<PipelineFailure> {
                // No input is a PDF in this branch: target() refuses PDFs that would stay PDFs, so
                // the format came from textTarget. Writing a PDF needs a page as well as the text,
                // hence the separate reading call that takes the fallback paper.
                if (*format == kit::DocumentFormat::pdf) {
                    auto paged = worker.readForPaging(input, fallbackPaper, progress.stopRequested);
                    if (auto* error = std::get_if<PipelineError>(&paged)) {
                        return *error;
                    }
                    auto& document = std::get<DocumentWorker::Paged>(paged);
                    // The last point at which a stop takes effect for this input, as writePDF() is
                    // not given the stop request.
                    if (progress.stopped()) {
                        return PipelineSupport::stoppedFailure();
                    }
                    if (auto error = worker.writePDF(*document.text, document.page, temporary, outputName)) {
                        return *error;
                    }
                    return std::nullopt;
                }
                std::unique_ptr<QTextDocument> document;
                // target() lets PDFs through only among themselves, so each input of a run takes
                // the same branch. The two readers return different types, and both end in one
                // owned document for the shared writing step below.
                if (documentFormat(QUrl::fromLocalFile(input)) == kit::DocumentFormat::pdf) {
                    auto read = worker.readPDF(input, progress.stopRequested);
                    if (auto* error = std::get_if<PipelineError>(&read)) {
                        return *error;
                    }
                    document = std::move(std::get<std::unique_ptr<QTextDocument>>(read));
                } else {
                    auto read = worker.read(input, progress.stopRequested);
                    if (auto* error = std::get_if<PipelineError>(&read)) {
                        return *error;
                    }
                    document = std::move(std::get<DocumentWorker::Read>(read).text);
                }
                // A stop that came during reading ends the input here, before any writing begins;
                // write() is given the stop request too, for one that comes later.
                if (progress.stopped()) {
                    return PipelineSupport::stoppedFailure();
                }
                if (auto error =
                        worker.write(*document, temporary, *format, outputName, progress.stopRequested)) {
                    return *error;
                }
                return std::nullopt;
            });
    });
}

} // namespace vumo::services
