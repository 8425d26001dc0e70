#pragma once

#include "VumoPlatform/images/ImageCodec.h"
#include "VumoServices/pipelines/PipelineError.h"

#include <QString>

#include <optional>

namespace vumo::services::ImageIOWorker {

// Re-encodes the first picture of `source` into `destination` through `codec`: readFailed or
// writeFailed with the file's name when that fails. Blocks: never on the main thread.
std::optional<PipelineError> reencode(platform::ImageCodec& codec, const QString& source,
                                      const QString& destination, platform::ImageType type, double quality,
                                      std::optional<double> maxDimension, bool stripMetadata);

} // namespace vumo::services::ImageIOWorker
