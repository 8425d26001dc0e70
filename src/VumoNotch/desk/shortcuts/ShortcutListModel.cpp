/*
 * Presents the chosen shortcuts to the view as id, symbol and name, and finds the stored snapshot
 * behind an id. The rows are whole snapshots, not finished texts. ShortcutRow derives the shown
 * values from them each time data is read or a row is refreshed.
 */
#include "VumoNotch/desk/shortcuts/ShortcutListModel.h"

#include "VumoNotch/desk/shortcuts/ShortcutRow.h"
#include "VumoPlatform/support/QtText.h"

namespace vumo::app {

QVariant ShortcutListModel::data(const QModelIndex& index, int role) const {
    const sync::ShortcutSnapshot* shortcut = at(index.row());
    if (!index.isValid() || shortcut == nullptr) {
        return {};
    }
    const ShortcutRow row = ShortcutRow::from(*shortcut);
    switch (role) {
    case shortcutIdRole:
        return row.id;
    case symbolRole:
        return row.symbol;
    case nameRole:
        return row.name;
    default:
        return {};
    }
}

QHash<int, QByteArray> ShortcutListModel::roleNames() const {
    return {{shortcutIdRole, "shortcutId"}, {symbolRole, "symbol"}, {nameRole, "name"}};
}

// Compares ids as text, the form in which shortcutIdRole hands them out. The result points into
// the model's own rows, so it must not be kept across an update.
const sync::ShortcutSnapshot* ShortcutListModel::shortcut(const QString& id) const {
    for (const sync::ShortcutSnapshot& shortcut : rows()) {
        if (platform::toQString(shortcut.id.toString()) == id) {
            return &shortcut;
        }
    }
    return nullptr;
}

QList<int> ShortcutListModel::refresh(sync::ShortcutSnapshot& kept, const sync::ShortcutSnapshot& row) {
    // Both rows are worked out before `kept` is overwritten, or there would be no old values to
    // compare.
    const ShortcutRow before = ShortcutRow::from(kept);
    const ShortcutRow after = ShortcutRow::from(row);
    // The run copies the stored snapshot, so it is replaced even when the row looks the same.
    kept = row;
    // Only shown values count: a new text input alone is stored but reports no role.
    QList<int> roles;
    if (before.symbol != after.symbol) {
        roles << symbolRole;
    }
    if (before.name != after.name) {
        roles << nameRole;
    }
    return roles;
}

} // namespace vumo::app
