/*
 * Keeps the tray's chips as a flat list model for QML, with a picture for each that arrives
 * separately. An update turns the current rows into the wanted ones by removing, inserting and
 * moving single rows, so a chip that stays keeps its picture and its views are not reset. Pictures
 * are matched to their request by ticket, which lets a late result be told from the current one.
 */
#include "VumoNotch/views/TrayChipListModel.h"

#include "VumoPlatform/support/QtText.h"

#include <algorithm>

namespace vumo::app {

int TrayChipListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant TrayChipListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) {
        return {};
    }
    const Row& row = m_rows[static_cast<std::size_t>(index.row())];
    const services::TrayItem& item = row.chip.item;
    switch (role) {
    case itemIdRole:
        return platform::toQString(item.id.toString());
    case nameRole:
        return item.displayName;
    case subtitleRole:
        return item.subtitle();
    case storedPathRole:
        return item.storedPath;
    case isDirectoryRole:
        return item.isDirectory;
    case fromOtherDeviceRole:
        return item.fromOtherDevice.value_or(false);
    case selectedRole:
        return row.chip.selected;
    case dragPathsRole:
        return row.chip.dragPaths;
    case helpRole:
        return row.chip.help;
    case thumbnailRole:
        return row.picture;
    default:
        return {};
    }
}

// QML delegates bind to these names, so renaming one here means changing the delegates as well.
QHash<int, QByteArray> TrayChipListModel::roleNames() const {
    return {{itemIdRole, "itemId"},
            {nameRole, "name"},
            {subtitleRole, "subtitle"},
            {storedPathRole, "storedPath"},
            {isDirectoryRole, "isDirectory"},
            {fromOtherDeviceRole, "fromOtherDevice"},
            {selectedRole, "selected"},
            {dragPathsRole, "dragPaths"},
            {helpRole, "help"},
            {thumbnailRole, "thumbnail"}};
}

// Matches rows by id, which relies on the ids in the new list being distinct. With A, B, C held
// and C, A, D wanted, B is removed, C moves to the front, A is already in place and D is inserted
// at row 2.
void TrayChipListModel::update(const std::vector<TrayChipRow>& rows) {
    const auto wanted = [&rows](const kit::Uuid& id) {
        return std::any_of(rows.begin(), rows.end(),
                           [&](const TrayChipRow& row) { return row.item.id == id; });
    };
    // Runs from the back so that an erased row does not shift those still to be visited.
    for (int i = rowCount() - 1; i >= 0; --i) {
        if (!wanted(m_rows[static_cast<std::size_t>(i)].chip.item.id)) {
            beginRemoveRows({}, i, i);
            m_rows.erase(m_rows.begin() + i);
            endRemoveRows();
        }
    }
    // After each pass, rows 0 to i hold the wanted chips in the wanted order.
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const TrayChipRow& next = rows[static_cast<std::size_t>(i)];
        const int at = rowOf(next.item.id);
        if (at < 0) {
            beginInsertRows({}, i, i);
            // A new chip starts with no picture; one is supplied later through beginPicture and
            // setPicture.
            m_rows.insert(m_rows.begin() + i, Row{next, {}, 0});
            endInsertRows();
            continue;
        }
        if (at != i) {
            // Only rows after `i` are still out of place, so the row moves up.
            beginMoveRows({}, at, at, {}, i);
            // The whole row moves, so its picture and any pending ticket go with the chip.
            Row moving = std::move(m_rows[static_cast<std::size_t>(at)]);
            m_rows.erase(m_rows.begin() + at);
            m_rows.insert(m_rows.begin() + i, std::move(moving));
            endMoveRows();
        }
        TrayChipRow& current = m_rows[static_cast<std::size_t>(i)].chip;
        if (current == next) {
            continue;
        }
        QList<int> roles;
        const auto note = [&roles](bool differs, int role) {
            if (differs) {
                roles << role;
            }
        };
        // This refers into the current chip, so every comparison has to come before the chip is
        // overwritten below.
        const services::TrayItem& was = current.item;
        note(was.displayName != next.item.displayName, nameRole);
        note(was.subtitle() != next.item.subtitle(), subtitleRole);
        note(was.storedPath != next.item.storedPath, storedPathRole);
        note(was.isDirectory != next.item.isDirectory, isDirectoryRole);
        // Unset and false look the same to the views, as data() returns false for both, so a
        // change between them is not announced.
        note(was.fromOtherDevice.value_or(false) != next.item.fromOtherDevice.value_or(false),
             fromOtherDeviceRole);
        note(current.selected != next.selected, selectedRole);
        note(current.dragPaths != next.dragPaths, dragPathsRole);
        note(current.help != next.help, helpRole);
        current = next;
        // An empty role list would tell views that every role changed, so a difference that no
        // role shows is stored without a signal.
        if (!roles.isEmpty()) {
            changed(i, roles);
        }
    }
}

int TrayChipListModel::rowOf(const kit::Uuid& id) const {
    const auto found =
        std::find_if(m_rows.begin(), m_rows.end(), [&](const Row& row) { return row.chip.item.id == id; });
    return found == m_rows.end() ? -1 : static_cast<int>(found - m_rows.begin());
}

// The pointer leads into the model's own rows, so it must not be kept across an update, which may
// move or remove them. An unknown id gives null.
const services::TrayItem* TrayChipListModel::item(const kit::Uuid& id) const {
    const int row = rowOf(id);
    return row < 0 ? nullptr : &m_rows[static_cast<std::size_t>(row)].chip.item;
}

// Marks the start of a picture request. A newer request replaces the row's ticket: if 5 was handed
// out and then 6, a picture arriving with 5 is ignored. An id no longer in the list gets no
// ticket.
std::optional<std::uint64_t> TrayChipListModel::beginPicture(const kit::Uuid& id) {
    const int row = rowOf(id);
    if (row < 0) {
        return std::nullopt;
    }
    m_rows[static_cast<std::size_t>(row)].ticket = m_nextTicket++;
    return m_rows[static_cast<std::size_t>(row)].ticket;
}

void TrayChipListModel::setPicture(const kit::Uuid& id, std::uint64_t ticket, const QImage& picture) {
    const int row = rowOf(id);
    // The chip may have been removed, or its picture dropped or requested again, while this one
    // was being made.
    if (row < 0 || m_rows[static_cast<std::size_t>(row)].ticket != ticket) {
        return;
    }
    Row& target = m_rows[static_cast<std::size_t>(row)];
    target.ticket = 0;
    target.picture = picture;
    changed(row, {thumbnailRole});
}

// Clearing the ticket also cancels a request still under way, so its result cannot bring the
// picture back. Views are told only if there was a picture to remove.
void TrayChipListModel::dropPicture(const kit::Uuid& id) {
    const int row = rowOf(id);
    if (row < 0) {
        return;
    }
    Row& target = m_rows[static_cast<std::size_t>(row)];
    target.ticket = 0;
    if (!target.picture.isNull()) {
        target.picture = {};
        changed(row, {thumbnailRole});
    }
}

void TrayChipListModel::changed(int row, const QList<int>& roles) {
    const QModelIndex at = index(row);
    emit dataChanged(at, at, roles);
}

} // namespace vumo::app
