#pragma once

#include <optional>

namespace vumo::app {

// What the Desk pane does to the running Desks and reads of the screen they fit on. Main thread.
class RudaPanesContext {
public:
    virtual ~RudaPanesContext() = default;

    // Packs every open Desk again from the settings as they are now.
    virtual void relayoutWidgets() = 0;
    // The main screen's width in points; none when there is no screen.
    virtual std::optional<double> mainScreenWidth() const = 0;
};

} // namespace vumo::app
