#pragma once

#include "VumoKit/support/Geometry.h"

#include <string>
#include <variant>

namespace vumo::services {

// One live activity mirrored from a phone into the menu bar.
struct MirroredActivity {
    std::string identifier; // the item's accessibility identifier, ending in ".liveActivity"
    std::string bundleID;   // the identifier without that suffix
    std::string name;
    kit::Rect frame; // global points as accessibility reports them: origin top left, y downward

    const std::string& id() const { return identifier; }
    double aspect() const { return frame.height() > 0 ? frame.width() / frame.height() : 4.0; }

    friend bool operator==(const MirroredActivity&, const MirroredActivity&) = default;
};

struct MirroredActivityAppeared {
    MirroredActivity activity;
    friend bool operator==(const MirroredActivityAppeared&, const MirroredActivityAppeared&) = default;
};
struct MirroredActivityChanged {
    MirroredActivity activity;
    friend bool operator==(const MirroredActivityChanged&, const MirroredActivityChanged&) = default;
};
struct MirroredActivityDisappeared {
    std::string identifier;
    friend bool operator==(const MirroredActivityDisappeared&, const MirroredActivityDisappeared&) = default;
};

using MirroredActivityEvent =
    std::variant<MirroredActivityAppeared, MirroredActivityChanged, MirroredActivityDisappeared>;

} // namespace vumo::services
