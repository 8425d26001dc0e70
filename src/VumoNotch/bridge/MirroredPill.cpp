/*
 * Fills in the pill of one mirrored activity. The same identifier goes into the key, the picture
 * and the click, so all three stay on one activity; identifier "a1" gives the key "mirrored-a1".
 */
#include "VumoNotch/bridge/MirroredPill.h"

namespace vumo::app {

kit::ActivityPayloadFields mirroredPill(const services::MirroredActivity& activity,
                                        const kit::SettingsStore& settings) {
    return {
        .kind = kit::ActivityKind::mirroredActivity,
        .priority = kit::ActivityPriority::queued,
        .dedupeKey = "mirrored-" + activity.identifier,
        .leading = kit::glyph::Mirrored{activity.identifier, activity.aspect()},
        .title = activity.name,
        .duration = settings.mirroredActivityDuration(),
        .interaction = kit::interaction::PressMenuExtra{activity.identifier},
    };
}

} // namespace vumo::app
