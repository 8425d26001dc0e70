/*
 * Serves the shelf's chips to QML by role and keeps each chip's picture beside its row. The keyed
 * base class works through sameKey(), make() and refresh() to match, create and update rows.
 * Pictures take a separate path: beginPicture() hands out a ticket, and setPicture() accepts an
 * answer only while its ticket is still the row's current one.
 */
#include "VumoNotch/desk/tray/TrayChipListModel.h"

#include "VumoPlatform/files/FileNames.h"
#include "VumoPlatform/support/QtText.h"

#include <algorithm>

namespace vumo::app {

QVariant TrayChipListModel::data(const QModelIndex& index, int role) const {
    const detail::TrayChipStored* stored = at(index.row());
    if (!index.isValid() || stored == nullptr) {
        return {};
    }
    const detail::TrayChipStored& row = *stored;
    const services::TrayItem& item = row.chip.item;
    switch (role) {
    case itemIdRole:
        return platform::toQString(item.id.toString());
    case nameRole:
        return platform::shownFileName(item.displayName);
    case subtitleRole:
        return item.subtitle();
    case storedPathRole:
        return item.storedPath;
    case isDirectoryRole:
        return item.isDirectory;
    case fromOtherDeviceRole:
        // An item that doesn't say where it came from is treated as local.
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

// Only the id identifies a row; a renamed or moved item is still the same chip.
bool TrayChipListModel::sameKey(const detail::TrayChipStored& kept, const TrayChipRow& row) const {
    return kept.chip.item.id == row.item.id;
}

detail::TrayChipStored TrayChipListModel::make(const TrayChipRow& row) {
    // A new row starts with no picture and ticket 0, which means that no ask is pending.
    return {row, {}, 0};
}

// Updates a kept row and returns the roles whose shown value changed. The picture and ticket are
// left alone, so a chip keeps its picture through a change of name or selection.
QList<int> TrayChipListModel::refresh(detail::TrayChipStored& kept, const TrayChipRow& next) {
    TrayChipRow& current = kept.chip;
    QList<int> roles;
    if (current == next) {
        return roles;
    }
    const auto note = [&roles](bool differs, int role) {
        if (differs) {
            roles << role;
        }
    };
    // A reference into the kept row, so the comparisons must all run before `current` is
    // overwritten.
    const services::TrayItem& was = current.item;
    note(was.displayName != next.item.displayName, nameRole);
    note(was.subtitle() != next.item.subtitle(), subtitleRole);
    note(was.storedPath != next.item.storedPath, storedPathRole);
    note(was.isDirectory != next.item.isDirectory, isDirectoryRole);
    // Absent and false look the same to the delegate, so going from one to the other notes
    // nothing.
    note(was.fromOtherDevice.value_or(false) != next.item.fromOtherDevice.value_or(false),
         fromOtherDeviceRole);
    note(current.selected != next.selected, selectedRole);
    note(current.dragPaths != next.dragPaths, dragPathsRole);
    note(current.help != next.help, helpRole);
    current = next;
    return roles;
}

int TrayChipListModel::rowOf(const kit::Uuid& id) const {
    const auto& kept = rows();
    const auto found = std::find_if(
        kept.begin(), kept.end(), [&](const detail::TrayChipStored& row) { return row.chip.item.id == id; });
    return found == kept.end() ? -1 : static_cast<int>(found - kept.begin());
}

const services::TrayItem* TrayChipListModel::item(const kit::Uuid& id) const {
    const int row = rowOf(id);
    // The pointer leads into the model's own row, so don't hold it across changes to the list.
    return row < 0 ? nullptr : &at(row)->chip.item;
}

std::optional<std::uint64_t> TrayChipListModel::beginPicture(const kit::Uuid& id) {
    const int row = rowOf(id);
    if (row < 0) {
        return std::nullopt;
    }
    detail::TrayChipStored& target = rows()[static_cast<std::size_t>(row)];
    // Numbers start at 1 and are shared by all rows, so none equals the idle 0. If a chip asks
    // with 7 and then with 8, the answer to 7 no longer matches and is dropped.
    target.ticket = m_nextTicket++;
    return target.ticket;
}

void TrayChipListModel::setPicture(const kit::Uuid& id, std::uint64_t ticket, const QImage& picture) {
    const int row = rowOf(id);
    if (row < 0 || at(row)->ticket != ticket) {
        return;
    }
    detail::TrayChipStored& target = rows()[static_cast<std::size_t>(row)];
    // The ask is settled, so a second answer with the same ticket is ignored.
    target.ticket = 0;
    target.picture = picture;
    changed(row, {thumbnailRole});
}

void TrayChipListModel::dropPicture(const kit::Uuid& id) {
    const int row = rowOf(id);
    if (row < 0) {
        return;
    }
    detail::TrayChipStored& target = rows()[static_cast<std::size_t>(row)];
    // Cleared even when there is no picture yet, so that a pending answer can't bring one back
    // later.
    target.ticket = 0;
    // The view is told only if there was a picture to lose.
    if (!target.picture.isNull()) {
        target.picture = {};
        changed(row, {thumbnailRole});
    }
}

void TrayChipListModel::changed(int row, const QList<int>& roles) {
    const QModelIndex changedAt = index(row);
    emit dataChanged(changedAt, changedAt, roles);
}

} // namespace vumo::app
