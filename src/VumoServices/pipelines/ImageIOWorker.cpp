/*
 * Runs one re-encoding through the codec and translates its status into the pipeline's error type,
 * with nothing returned on success. Trouble with the input is reported under the source's file
 * name, trouble with the output under the name the user knows. The stop flag is handed to the
 * codec, not polled here.
 */
#include "VumoServices/pipelines/ImageIOWorker.h"

#include "VumoServices/pipelines/PipelineSupport.h"

namespace vumo::services::ImageIOWorker {

std::optional<PipelineError> reencode(platform::ImageCodec& codec, const QString& source,
                                      const QString& destination, const QString& outputName,
                                      platform::ImageType type, double quality,
                                      std::optional<double> maxDimension, bool stripMetadata,
                                      const std::atomic<bool>* stopRequested) {
    const platform::ImageEncoding encoding{type, quality, maxDimension, stripMetadata};
    const platform::ImageCodingResult result = codec.reencode(source, destination, encoding, stopRequested);
    switch (result.status) {
    case platform::ImageCodingStatus::written:
        return std::nullopt;
    case platform::ImageCodingStatus::unreadable:
        return PipelineError::readFailed(PipelineSupport::lastPathComponent(source));
    case platform::ImageCodingStatus::damaged:
        return PipelineError::damaged(PipelineSupport::lastPathComponent(source));
    case platform::ImageCodingStatus::tooLarge:
        return PipelineError::tooLarge(PipelineSupport::lastPathComponent(source));
    // Leaves the switch for the shared return below, the one place where the codec's reason is
    // passed on.
    case platform::ImageCodingStatus::unwritable:
        break;
    }
    return PipelineError::writeFailed(outputName, result.reason);
}

} // namespace vumo::services::ImageIOWorker
