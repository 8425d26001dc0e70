/*
 * Implements the lanes for pictures: compressing, converting, stripping metadata and joining into
 * a PDF. The first three differ only in the plan they make for each input, its name, extension and
 * encoding; a shared helper loops over the inputs, writes each to a temporary path and calls the
 * codec. The PDF lane instead decodes the pictures in order into one document, so a single bad
 * picture fails the whole output. All of them pass the stop flag down, so a long decode or encode
 * can be cut short.
 */
#include "VumoServices/pipelines/ImagePipelines.h"

#include "VumoPlatform/documents/ImagePdfDocument.h"
#include "VumoServices/pipelines/ImageIOWorker.h"
#include "VumoServices/pipelines/PipelineSupport.h"

#include <algorithm>

namespace vumo::services {

namespace {

// How one input becomes its output: the output's base name and extension, and how it is coded.
struct OutputPlan {
    // Base name without folder or extension; the folder is the run's and the extension is the next
    // field.
    QString base;
    QString extension;
    platform::ImageEncoding encoding;
};

// The run shared by the actions that write one picture per input.
PipelineOutcome reencodeEach(platform::ImageCodec& codec, const QList<QUrl>& urls, const QString& folder,
                             const ProgressReporter& progress,
                             const std::function<OutputPlan(const QString& input)>& plan) {
    return PipelineSupport::runEachInput(urls, progress, [&](const QString& input, qsizetype) {
        // The plan is made before the output is opened, because the base name and extension decide
        // what the output is called. It is also made anew for each input, so it can depend on that
        // input's name.
        const OutputPlan output = plan(input);
        return PipelineSupport::writeOutput(
            folder, output.base, output.extension,
            [&](const QString& temporary, const QString& outputName) -> std::optional<PipelineFailure> {
                const auto& encoding = output.encoding;
                if (auto error = ImageIOWorker::reencode(codec, input, temporary, outputName, encoding.type,
                                                         encoding.quality, encoding.maxDimension,
                                                         encoding.stripMetadata, progress.stopRequested)) {
                    // Returned as the wider failure type that the output writer expects from its
                    // callback.
                    return *error;
                }
                return std::nullopt;
            });
    });
}

} // namespace

bool ImagePipeline::accepts(const QList<QUrl>& urls) const {
    // Emptiness is tested first because `all_of` accepts an empty list. One file that is not an
    // image withdraws the lane for the whole drag.
    return !urls.isEmpty() && std::all_of(urls.begin(), urls.end(), &PipelineSupport::isImage);
}

QString CompressImagePipeline::title() const {
    return QStringLiteral("Compress");
}

QString CompressImagePipeline::symbol() const {
    return QStringLiteral("arrow.down.circle");
}

PipelineOutcome CompressImagePipeline::run(const QList<QUrl>& urls, const QString& folder,
                                           const ProgressReporter& progress) const {
    return reencodeEach(codec(), urls, folder, progress, [this](const QString& input) {
        // Whatever the input's format, the output is a JPEG: "photo.png" becomes
        // "photo-compressed.jpg". The final `false` leaves metadata stripping off.
        return OutputPlan{PipelineSupport::baseName(input) + QStringLiteral("-compressed"),
                          QStringLiteral("jpg"),
                          {platform::ImageType::jpeg, quality, maxDimension, false}};
    });
}

QString ConvertFormatPipeline::label(platform::ImageType type) {
    switch (type) {
    case platform::ImageType::png:
        return QStringLiteral("PNG");
    case platform::ImageType::jpeg:
        return QStringLiteral("JPEG");
    case platform::ImageType::heic:
        return QStringLiteral("HEIC");
    case platform::ImageType::tiff:
        return QStringLiteral("TIFF");
    // A type without a label of its own shows its preferred extension in capitals, so a new target
    // still gets a readable title.
    default:
        return platform::preferredExtension(type).toUpper();
    }
}

QString ConvertFormatPipeline::title() const {
    return QStringLiteral("To ") + label(target);
}

QString ConvertFormatPipeline::symbol() const {
    return QStringLiteral("arrow.triangle.2.circlepath");
}

PipelineOutcome ConvertFormatPipeline::run(const QList<QUrl>& urls, const QString& folder,
                                           const ProgressReporter& progress) const {
    // Depends on the target alone, so it is worked out once and shared by all inputs.
    const QString extension = platform::preferredExtension(target);
    return reencodeEach(codec(), urls, folder, progress, [&](const QString& input) {
        // Quality is fixed at 0.92, with no limit on the dimensions and metadata stripping off.
        // The base name gets no suffix: "photo.png" converted to JPEG is planned as "photo" plus
        // the JPEG extension.
        return OutputPlan{PipelineSupport::baseName(input), extension, {target, 0.92, std::nullopt, false}};
    });
}

QString StripEXIFPipeline::title() const {
    return QStringLiteral("Strip EXIF");
}

QString StripEXIFPipeline::symbol() const {
    return QStringLiteral("eye.slash");
}

PipelineOutcome StripEXIFPipeline::run(const QList<QUrl>& urls, const QString& folder,
                                       const ProgressReporter& progress) const {
    return reencodeEach(codec(), urls, folder, progress, [](const QString& input) {
        // The copy keeps the name's extension as the user wrote it, and its format follows that name.
        QString extension = PipelineSupport::pathExtension(input);
        // A name without an extension gets "jpg" before the type is looked up, so the name and the
        // coding agree.
        if (extension.isEmpty()) {
            extension = QStringLiteral("jpg");
        }
        // The extension decides the coding: "photo.PNG" is planned as "photo-clean.PNG". The
        // fallback covers an extension for which the lookup gives no type.
        const auto type = platform::imageTypeForExtension(extension).value_or(platform::ImageType::jpeg);
        // The final `true` is what asks for the metadata to be removed. Quality 1.0 and no size
        // limit go with it, as this action is not meant to shrink the picture.
        return OutputPlan{PipelineSupport::baseName(input) + QStringLiteral("-clean"),
                          extension,
                          {type, 1.0, std::nullopt, true}};
    });
}

QString ImagesToPDFPipeline::title() const {
    return QStringLiteral("To PDF");
}

QString ImagesToPDFPipeline::symbol() const {
    return QStringLiteral("doc.richtext");
}

PipelineOutcome ImagesToPDFPipeline::run(const QList<QUrl>& urls, const QString& folder,
                                         const ProgressReporter& progress) const {
    // Without this check an empty list would skip the page loop and go straight to finishing a
    // document with no pages.
    if (urls.isEmpty()) {
        return PipelineError::noInput();
    }
    const QString base = urls.size() == 1
                             ? PipelineSupport::baseName(PipelineSupport::localPath(urls.front()))
                             : QStringLiteral("Images");
    const QString extension = QStringLiteral("pdf");
    // Pages are drawn into a temporary file as they are decoded, so the PDF shows up only when every
    // page is in it and a run that fails on one picture leaves none behind.
    auto written = PipelineSupport::writeOutput(
        folder, base, extension,
        [&](const QString& temporary, const QString& outputName) -> std::optional<PipelineFailure> {
            // Lives inside the callback, so each early return destroys it before the output writer
            // gets the failure back.
            platform::ImagePdfDocument document(temporary, progress.stopRequested);
            for (qsizetype i = 0; i < urls.size(); ++i) {
                // Checked before each picture, so a stop costs at most the picture in hand.
                if (progress.stopped()) {
                    return PipelineSupport::stoppedFailure();
                }
                const QString input = PipelineSupport::localPath(urls[i]);
                // Counts the pictures already finished: four of them report 0, 0.25, 0.5 and 0.75,
                // and 1.0 follows only once the output is written.
                progress(double(i) / double(urls.size()), PipelineSupport::lastPathComponent(input));
                const auto decoded = codec().decodeUpright(input, progress.stopRequested);
                const auto* page = std::get_if<platform::PageImage>(&decoded);
                // The result holds either a page or a status, so without a page the status can be
                // read. Damage keeps its own error; any other status becomes a failed read.
                if (!page) {
                    const QString name = PipelineSupport::lastPathComponent(input);
                    return std::get<platform::ImageCodingStatus>(decoded) ==
                                   platform::ImageCodingStatus::damaged
                               ? PipelineError::damaged(name)
                               : PipelineError::readFailed(name);
                }
                if (auto reason = document.addPage(*page)) {
                    return PipelineError::writeFailed(outputName, *reason);
                }
            }
            // The check in the loop comes before a picture, so a stop requested during the last
            // one is caught here, before the document is finished.
            if (progress.stopped()) {
                return PipelineSupport::stoppedFailure();
            }
            // Must follow the last page, and its result counts: pages that were all added can
            // still fail to become a complete file.
            if (auto reason = document.finish()) {
                return PipelineError::writeFailed(outputName, *reason);
            }
            return std::nullopt;
        });
    if (auto* failure = std::get_if<PipelineFailure>(&written)) {
        return *failure;
    }
    progress(1.0, QStringLiteral("Done"));
    return QList<QUrl>{QUrl::fromLocalFile(std::get<QString>(written))};
}

} // namespace vumo::services
