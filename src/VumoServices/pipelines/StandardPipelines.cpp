/*
 * Builds the registry of the standard pipelines, one shared instance of each. Those that work on
 * images, documents, archives or the clipboard get that facility from the caller, so the choice of
 * implementation stays outside. The rename pipeline gets only its name pattern, and the document
 * pipeline also gets the paper and two formats, docx and then pdf.
 */
#include "VumoServices/pipelines/DocumentConvertPipeline.h"
#include "VumoServices/pipelines/FilePipelines.h"
#include "VumoServices/pipelines/ImagePipelines.h"
#include "VumoServices/pipelines/PipelineRegistry.h"

namespace vumo::services {

PipelineRegistry PipelineRegistry::standard(const PipelineFacilities& facilities) {
    return PipelineRegistry({
        std::make_shared<CompressImagePipeline>(facilities.images, 0.7, 2048.0),
        std::make_shared<ConvertFormatPipeline>(facilities.images, platform::ImageType::png),
        std::make_shared<ImagesToPDFPipeline>(facilities.images),
        std::make_shared<DocumentConvertPipeline>(facilities.documents, facilities.paper,
                                                  kit::DocumentFormat::docx, kit::DocumentFormat::pdf),
        std::make_shared<StripEXIFPipeline>(facilities.images),
        std::make_shared<ZipPipeline>(facilities.archives),
        std::make_shared<UnzipPipeline>(facilities.archives),
        std::make_shared<RenamePipeline>(QStringLiteral("{name}-{n}")),
        std::make_shared<CopyPathsPipeline>(facilities.clipboard),
    });
}

} // namespace vumo::services
