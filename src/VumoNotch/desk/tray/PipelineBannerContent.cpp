/*
 * Turns the pipeline runner's state into the flat value that the banner's properties expose. A
 * visitor picks the case and fills only that case's fields over the defaults, so an idle state
 * leaves the result just as it was constructed.
 */
#include "VumoNotch/desk/tray/PipelineBannerContent.h"

#include "VumoKit/support/Overloaded.h"
#include "VumoServices/pipelines/PipelineRunner.h"

#include <algorithm>
#include <cmath>

namespace vumo::app {

PipelineBannerContent PipelineBannerContent::from(const services::PipelineRunState& state) {
    using S = services::PipelineRunState;
    PipelineBannerContent c;
    std::visit(kit::Overloaded{
                   [&](const S::Running& r) {
                       // NaN is tested before the clamp because std::clamp would hand it straight
                       // back; a fraction of 1.2 becomes 1.
                       c.kind = QStringLiteral("running");
                       c.title = r.title;
                       // A reporter may overshoot or report nonsense; the bar shows only 0…1.
                       c.fraction = std::isnan(r.fraction) ? 0 : std::clamp(r.fraction, 0.0, 1.0);
                       c.detail = r.detail;
                   },
                   [&](const S::Finished& f) {
                       c.kind = QStringLiteral("finished");
                       c.summary = f.result.summary();
                       // A run that produced nothing still shows its summary, but without undo.
                       c.hasUndo = !f.result.produced.isEmpty();
                   },
                   [&](const S::Failed& f) {
                       c.kind = QStringLiteral("failed");
                       c.message = f.message;
                   },
                   [](const S::Idle&) {},
               },
               state.value);
    return c;
}

} // namespace vumo::app
