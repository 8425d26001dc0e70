#pragma once

#include "VumoKit/support/Uuid.h"
#include "VumoServices/tray/TrayItem.h"

#include <set>
#include <vector>

namespace vumo::app {

// What the Tray shelf's header shows for the current items and selection.
struct TrayShelfHeader {
    bool selecting = false;
    // Browsing: "3 items"; selecting: "2 selected" or "Select items".
    QString count;
    // The count is drawn in the accent colour (something is selected).
    bool countAccented = false;
    QString hint;
    // Browsing: the "Select" button is offered.
    bool offersSelect = false;
    // Selecting: "All" or "None".
    QString toggleTitle;
    // Selecting: Quick Look, Copy and Remove have something to act on.
    bool actionsEnabled = false;
    // Browsing with two or more items: the all-items chip heads the row.
    bool showsAllChip = false;

    friend bool operator==(const TrayShelfHeader&, const TrayShelfHeader&) = default;
};

// The Tray shelf's own state over the Tray's items: browsing, or selecting with a set of chosen ids.
// The items are the store's, newest first; the shelf only ever asks for their removal.
class TrayShelfState {
public:
    // The shelf appears with these items: browsing, nothing selected. Nothing is pruned against an
    // earlier list, since this view has none.
    void show(std::vector<services::TrayItem> items);
    // The Tray changed. When the ids did (added, removed or reordered), the selection keeps only
    // ids still there, and fewer than two items end selecting.
    void setItems(std::vector<services::TrayItem> items);

    const std::vector<services::TrayItem>& items() const { return m_items; }
    bool selecting() const { return m_selecting; }
    const std::set<kit::Uuid>& selection() const { return m_selection; }
    bool isSelected(const kit::Uuid& id) const { return m_selection.contains(id); }

    // The selected items in Tray order.
    std::vector<services::TrayItem> selectedItems() const;
    // What a drag starting on this item's chip carries, and what its menu and a completed move act
    // on: the whole selection when the item is part of a selection of several, else the item alone.
    std::vector<services::TrayItem> dragItems(const services::TrayItem& item) const;

    // "Select": selecting, with nothing chosen yet.
    void startSelecting();
    // Turns selecting on and toggles the item.
    void select(const services::TrayItem& item);
    // The items are leaving: their ids leave the selection.
    void forget(const std::vector<services::TrayItem>& items);
    // "Done".
    void endSelecting();
    // "All" chooses every item; "None" (when all are chosen) empties the selection.
    void toggleAll();
    // "Remove": the selected items, which the caller removes; the selection empties and selecting
    // stays on.
    std::vector<services::TrayItem> takeSelectedItems();

    TrayShelfHeader header(bool copyByDefault) const;

private:
    bool allSelected() const;

    std::vector<services::TrayItem> m_items;
    bool m_selecting = false;
    std::set<kit::Uuid> m_selection;
};

} // namespace vumo::app
