/*
 * Chooses the lanes for a drag in two passes: it configures the pipelines and keeps those that
 * accept the files, then, given a list of enabled ids, picks from these in the list's order.
 */
#include "VumoServices/pipelines/PipelineRegistry.h"

#include <algorithm>

namespace vumo::services {

std::vector<PipelineHandle>
PipelineRegistry::lanes(const QList<QUrl>& urls, const std::optional<std::vector<kit::PipelineID>>& enabled,
                        const DropOptions& options) const {
    std::vector<PipelineHandle> accepting;
    for (const auto& pipeline : m_all) {
        auto configured = pipeline->configured(options);
        if (configured->accepts(urls)) {
            accepting.push_back(std::move(configured));
        }
    }
    // An empty list counts as no list, not as "nothing enabled".
    if (!enabled || enabled->empty()) {
        return accepting;
    }
    std::vector<PipelineHandle> chosen;
    for (const kit::PipelineID id : *enabled) {
        const auto match =
            std::find_if(accepting.begin(), accepting.end(),
                         [id](const PipelineHandle& pipeline) { return pipeline->id() == id; });
        if (match != accepting.end()) {
            // Copied, not moved, since a repeated id must find the handle again.
            chosen.push_back(*match);
        }
    }
    return chosen;
}

} // namespace vumo::services
