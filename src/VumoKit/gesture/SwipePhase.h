#pragma once

namespace vumo::kit {

// The phase of one scroll event; platform phases without a counterpart here map to none.
enum class SwipePhase { began, changed, ended, cancelled, none };

} // namespace vumo::kit
