#pragma once

#include "VumoNotch/views/KeyedListModel.h"
#include "VumoServices/tray/TrayItem.h"

#include <QImage>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace vumo::app {

// One chip of the Tray shelf as its delegate shows it.
struct TrayChipRow {
    services::TrayItem item;
    bool selected = false;
    // The stored paths a drag from this chip carries, in order.
    QStringList dragPaths;
    QString help;

    friend bool operator==(const TrayChipRow&, const TrayChipRow&) = default;
};

namespace detail {
struct TrayChipStored {
    TrayChipRow chip;
    QImage picture;
    std::uint64_t ticket = 0;
};
} // namespace detail

// The shelf's chips, one row per Tray item, keyed by the item's id: an item that stays keeps its
// row (and so its delegate, with its hover and picture) while others come, go or move around it. A
// row's picture is kept here, since it is asked for once per appearance of the chip. Main thread
// only.
class TrayChipListModel final : public KeyedListModel<detail::TrayChipStored, TrayChipRow> {
    Q_OBJECT
public:
    enum Role {
        itemIdRole = Qt::UserRole + 1,
        nameRole,
        subtitleRole,
        storedPathRole,
        isDirectoryRole,
        fromOtherDeviceRole,
        selectedRole,
        dragPathsRole,
        helpRole,
        thumbnailRole,
    };

    using KeyedListModel::KeyedListModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The row of an item, -1 when there is none.
    int rowOf(const kit::Uuid& id) const;
    const services::TrayItem* item(const kit::Uuid& id) const;

    // A picture is about to be asked for this item's chip: answers to earlier asks no longer count.
    // Returns the ask's number, or none when the item has no row.
    std::optional<std::uint64_t> beginPicture(const kit::Uuid& id);
    // The answer to the ask `ticket`; dropped when the chip went away or asked again since.
    void setPicture(const kit::Uuid& id, std::uint64_t ticket, const QImage& picture);
    // The chip went away: its picture and any pending ask go.
    void dropPicture(const kit::Uuid& id);

protected:
    bool sameKey(const detail::TrayChipStored& kept, const TrayChipRow& row) const override;
    detail::TrayChipStored make(const TrayChipRow& row) override;
    QList<int> refresh(detail::TrayChipStored& kept, const TrayChipRow& row) override;

private:
    void changed(int row, const QList<int>& roles);

    std::uint64_t m_nextTicket = 1;
};

} // namespace vumo::app
