#pragma once

#include "VumoKit/shortcuts/ShortcutEntry.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace vumo::services {

// Picks the first shortcuts to show a user who has none yet, and a symbol for a shortcut by its name.
struct ShortcutSeeder {
    static constexpr int limit = 4;

    // At most `limit` entries for the names of `available` not in `existing` (exact match): those
    // holding a wanted keyword first, by keyword, then the rest alphabetically. Each gets a new id.
    static std::vector<kit::ShortcutEntry> seed(const QStringList& available, const QSet<QString>& existing);
    // The symbol of the first keyword the name holds, ignoring case; the fallback when none.
    static QString symbol(const QString& name);
};

} // namespace vumo::services
