#pragma once

namespace vumo::kit {

// The direction of a recognised swipe.
enum class ScrollIntent { up, down, left, right };

} // namespace vumo::kit
