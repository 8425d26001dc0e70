#pragma once

#include "VumoKit/support/NotificationCenter.h"

namespace vumo::app {

// Whether a drag out of the Tray is under way, so that no notch takes it back. A notice of the
// application's notification centre carries no value: the Tray sets the flag here and posts the
// change, and observers read the flag when the notice reaches them. Main thread only.
class TrayDragState {
public:
    static constexpr const char* changedNotification = "app.tolvane.notch.trayDragChanged";

    bool sourcing() const { return m_sourcing; }
    // Just before the Tray's drag begins (true) and when it ended (false).
    void announce(bool sourcing, kit::NotificationCenter& centre) {
        m_sourcing = sourcing;
        centre.post(changedNotification);
    }

private:
    bool m_sourcing = false;
};

} // namespace vumo::app
