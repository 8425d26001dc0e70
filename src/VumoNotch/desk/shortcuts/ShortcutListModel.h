#pragma once

#include "VumoNotch/views/KeyedListModel.h"
#include "VumoSync/repository/Snapshots.h"

#include <QString>

namespace vumo::app {

// The Shortcuts widget's rows, one per chosen shortcut in the repository's order, keyed by the
// shortcut's id. Main thread only.
class ShortcutListModel final : public KeyedListModel<sync::ShortcutSnapshot, sync::ShortcutSnapshot> {
    Q_OBJECT
public:
    enum Role {
        shortcutIdRole = Qt::UserRole + 1,
        symbolRole,
        nameRole,
    };

    using KeyedListModel::KeyedListModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The listed shortcut with this id; null when there is none.
    const sync::ShortcutSnapshot* shortcut(const QString& id) const;

protected:
    bool sameKey(const sync::ShortcutSnapshot& kept, const sync::ShortcutSnapshot& row) const override {
        return kept.id == row.id;
    }
    sync::ShortcutSnapshot make(const sync::ShortcutSnapshot& row) override { return row; }
    QList<int> refresh(sync::ShortcutSnapshot& kept, const sync::ShortcutSnapshot& row) override;
};

} // namespace vumo::app
