#pragma once

#include "VumoKit/support/Signal.h"

#include <functional>

namespace vumo::app {

// Whether a drag out of the Tray is under way, so that no notch takes it back. Observers hear of a
// change at once, before the drag's first event: a drag out of the Tray starts over the notch itself,
// and a notch told later has already taken it as a drop. Main thread only.
class TrayDragState {
public:
    bool sourcing() const { return m_sourcing; }
    // Just before the Tray's drag begins (true) and when it ended (false).
    void announce(bool sourcing) {
        m_sourcing = sourcing;
        m_changed.send(sourcing);
    }
    [[nodiscard]] kit::Subscription observe(std::function<void(bool sourcing)> observer) {
        return m_changed.connect(std::move(observer));
    }

private:
    bool m_sourcing = false;
    kit::Signal<bool> m_changed;
};

} // namespace vumo::app
