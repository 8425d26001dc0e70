#pragma once

#include "VumoKit/lanes/PipelineID.h"
#include "VumoServices/pipelines/DropPipeline.h"

#include <optional>
#include <vector>

namespace vumo::platform {
class Archiver;
class ClipboardWriter;
class ImageCodec;
class PaperSource;
} // namespace vumo::platform

namespace vumo::services {

class DocumentWorker;

// The facilities the standard pipelines work through; each outlives the registry and every run.
struct PipelineFacilities {
    platform::ImageCodec& images;
    platform::Archiver& archives;
    platform::ClipboardWriter& clipboard;
    DocumentWorker& documents;
    const platform::PaperSource& paper;
};

// Every file action in its fixed order, and the choice of lanes for a drag. Immutable; may be read
// from any thread.
class PipelineRegistry {
public:
    explicit PipelineRegistry(std::vector<PipelineHandle> all) : m_all(std::move(all)) {}
    // The standard actions: Compress, To PNG, To PDF, Convert, Strip EXIF, Zip, Unzip, Rename, Copy path.
    static PipelineRegistry standard(const PipelineFacilities& facilities);

    const std::vector<PipelineHandle>& all() const { return m_all; }

    // The configured pipelines that accept the files, in registry order, or, when `enabled` lists
    // any, in its order (a listed action twice gives it twice; one that does not accept adds nothing).
    std::vector<PipelineHandle> lanes(const QList<QUrl>& urls,
                                      const std::optional<std::vector<kit::PipelineID>>& enabled,
                                      const DropOptions& options) const;

private:
    std::vector<PipelineHandle> m_all;
};

} // namespace vumo::services
