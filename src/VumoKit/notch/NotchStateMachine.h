#pragma once

#include "VumoKit/notch/NotchEffect.h"
#include "VumoKit/notch/NotchEvent.h"
#include "VumoKit/notch/NotchState.h"
#include "VumoKit/notch/NotchStateGuards.h"

#include <optional>
#include <vector>

namespace vumo::kit {

// Applies one event at a time to a notch's state under the user's switches and returns what the
// owner must do, in order. It decides only: it performs nothing and keeps no timers.
class NotchStateMachine {
public:
    NotchStateMachine(NotchState state, NotchStateGuards guards)
        : m_state(std::move(state)), m_guards(guards) {}

    const NotchState& state() const { return m_state; }
    const NotchStateGuards& guards() const { return m_guards; }
    // Read by the next apply().
    void setGuards(NotchStateGuards guards) { m_guards = guards; }

    // An event that does nothing in the current state returns no effects and changes nothing.
    std::vector<NotchEffect> apply(const NotchEvent& event);

private:
    struct Outcome {
        NotchState next;
        std::optional<NotchEffect> effect;
    };
    std::optional<Outcome> transition(const NotchEvent& event);

    NotchState m_state;
    NotchStateGuards m_guards;
    // Where a drag that leaves without dropping returns to.
    std::optional<NotchState> m_stateBeforeDrag;
    // Between a hover's beginning and its end, whatever the state did meanwhile.
    bool m_pointerOver = false;
};

} // namespace vumo::kit
