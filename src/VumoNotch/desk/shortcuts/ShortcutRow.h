#pragma once

#include "VumoSync/repository/Snapshots.h"

#include <QString>

namespace vumo::app {

// One chosen shortcut as its row in the Shortcuts widget shows it.
struct ShortcutRow {
    QString id;
    // A symbol name; the Symbol item draws a stand-in for names it does not know.
    QString symbol;
    // The user's label when there is one, even an empty one; the shortcut's own name otherwise.
    QString name;

    static ShortcutRow from(const sync::ShortcutSnapshot& shortcut);

    friend bool operator==(const ShortcutRow&, const ShortcutRow&) = default;
};

} // namespace vumo::app
