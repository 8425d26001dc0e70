#pragma once

#include "VumoPlatform/images/ImageCodec.h"
#include "VumoServices/pipelines/PipelineError.h"

#include <QString>

#include <atomic>
#include <optional>

namespace vumo::services::ImageIOWorker {

// Re-encodes the first picture of `source` into `destination` through `codec`: readFailed with the
// source's name, or writeFailed with `outputName` and the codec's reason, when that fails. Outputs are
// written to a temporary path first, so `outputName` is the name the user will look for, not the
// destination's. Blocks: never on the main thread.
std::optional<PipelineError> reencode(platform::ImageCodec& codec, const QString& source,
                                      const QString& destination, const QString& outputName,
                                      platform::ImageType type, double quality,
                                      std::optional<double> maxDimension, bool stripMetadata,
                                      const std::atomic<bool>* stopRequested = nullptr);

} // namespace vumo::services::ImageIOWorker
