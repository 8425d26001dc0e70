#pragma once

#include "VumoNotch/desk/tray/DragSession.h"

#include <functional>
#include <vector>

namespace vumo::app {

// Ends every drag at once with `outcome` and keeps what each one carried and offered. `during`, when
// set, runs while a drag is "under way", so a test can look at the world at that moment.
class RecordingDragSession final : public DragSession {
public:
    struct Drag {
        QStringList paths;
        DragOperation offered;
    };

    DragOperation run(const QStringList& paths, DragOperation offered) override {
        drags.push_back({paths, offered});
        if (during) {
            during();
        }
        return outcome;
    }

    DragOperation outcome = DragOperation::none;
    std::function<void()> during;
    std::vector<Drag> drags;
};

} // namespace vumo::app
