#pragma once

#include <Qt>

namespace vumo::app {

enum class TrayChipClick {
    // Toggle the item in the shelf's selection (and start selecting).
    select,
    // Preview the item alone.
    preview,
};

// A click that ended without a drag on an item chip: while selecting every click selects, and Ctrl
// starts a selection; otherwise it previews.
inline TrayChipClick routeChipClick(bool selecting, Qt::KeyboardModifiers modifiers) {
    return selecting || modifiers.testFlag(Qt::ControlModifier) ? TrayChipClick::select
                                                                : TrayChipClick::preview;
}

} // namespace vumo::app
