/*
 * Turns a stored shortcut into the id, symbol and name its row shows.
 */
#include "VumoNotch/desk/shortcuts/ShortcutRow.h"

#include "VumoPlatform/support/QtText.h"

namespace vumo::app {

ShortcutRow ShortcutRow::from(const sync::ShortcutSnapshot& shortcut) {
    return {platform::toQString(shortcut.id.toString()), shortcut.symbol, shortcut.displayName()};
}

} // namespace vumo::app
