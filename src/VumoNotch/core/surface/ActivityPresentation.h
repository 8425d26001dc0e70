#pragma once

#include "VumoKit/activity/ActivityPayload.h"

#include <QVariantMap>

namespace vumo::app {

// A payload as the pill views read it:
//   kind, priority ("ambient", "queued", "interrupt"), title and subtitle (absent when none),
//   leading: {type: "symbol" | "symbolTinted" | "artwork" | "progressRing" | "mirrored" | "none",
//             name, tint, data (bytes), hasData, fraction, sourceID, aspect},
//   trailing: {type: "bar" | "percent" | "waveform" | "text" | "none", fraction, percentText,
//              isPlaying, text}.
// Fractions that are not numbers arrive as 0.
class ActivityPresentation {
public:
    ActivityPresentation() = delete;
    static QVariantMap describe(const kit::ActivityPayload& payload);
};

} // namespace vumo::app
