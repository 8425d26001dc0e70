#pragma once

#include "VumoUI/tokens/Vumo.h"

namespace vumo::ui::Buddy {

// Silhouettes, thread and the dark parts of the eyes.
inline constexpr TokenColor fill = Vumo::Ink::x950;
// The light rim around a silhouette, the thread's core and the sign's border.
inline constexpr TokenColor rim = Vumo::Stone::x200.withOpacity(0.75);
// Eye whites, mouth, nose, whiskers and the prop's symbol.
inline constexpr TokenColor bone = Vumo::Stone::x100;
// The astronaut's visor.
inline constexpr TokenColor glass = Vumo::Paper::x100;

} // namespace vumo::ui::Buddy
