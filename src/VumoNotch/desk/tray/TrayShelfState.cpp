/*
 * Holds the shelf's items and the set of chosen ids, and works out the header, the drag payload
 * and the removal list from them on request. The selection has to stay a subset of the listed ids:
 * setItems prunes it whenever the ids change, and allSelected relies on this by comparing sizes
 * alone. Nothing here notifies anyone, so callers read header() again after a change.
 */
#include "VumoNotch/desk/tray/TrayShelfState.h"

#include "VumoNotch/desk/tray/TrayShelfTexts.h"

#include <algorithm>
#include <utility>

namespace vumo::app {

namespace {

bool sameIds(const std::vector<services::TrayItem>& a, const std::vector<services::TrayItem>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const services::TrayItem& x, const services::TrayItem& y) { return x.id == y.id; });
}

} // namespace

void TrayShelfState::show(std::vector<services::TrayItem> items) {
    m_items = std::move(items);
    endSelecting();
}

void TrayShelfState::setItems(std::vector<services::TrayItem> items) {
    // Compared before the move below overwrites the old list. If the ids match in order, the new
    // item contents are still stored, but selection and mode stay as they were.
    const bool idsChanged = !sameIds(m_items, items);
    m_items = std::move(items);
    if (!idsChanged) {
        return;
    }
    // With A, B, C listed and B, C chosen, losing C leaves {B} and selecting stays on; losing B as
    // well leaves one item, which ends selecting.
    std::erase_if(m_selection, [this](const kit::Uuid& id) {
        return std::none_of(m_items.begin(), m_items.end(),
                            [&](const services::TrayItem& item) { return item.id == id; });
    });
    if (m_items.size() < 2) {
        endSelecting();
    }
}

std::vector<services::TrayItem> TrayShelfState::selectedItems() const {
    std::vector<services::TrayItem> selected;
    for (const services::TrayItem& item : m_items) {
        if (isSelected(item.id)) {
            selected.push_back(item);
        }
    }
    return selected;
}

std::vector<services::TrayItem> TrayShelfState::dragItems(const services::TrayItem& item) const {
    // With {A, B} chosen, a drag from A carries both, while a drag from C carries C alone and
    // leaves the selection untouched.
    if (isSelected(item.id) && m_selection.size() > 1) {
        return selectedItems();
    }
    return {item};
}

void TrayShelfState::startSelecting() {
    m_selecting = true;
}

void TrayShelfState::select(const services::TrayItem& item) {
    m_selecting = true;
    // erase returns how many ids it removed, so 0 means the item was not chosen and gets added.
    if (!m_selection.erase(item.id)) {
        m_selection.insert(item.id);
    }
}

void TrayShelfState::forget(const std::vector<services::TrayItem>& items) {
    for (const services::TrayItem& item : items) {
        m_selection.erase(item.id);
    }
}

void TrayShelfState::endSelecting() {
    m_selecting = false;
    m_selection.clear();
}

void TrayShelfState::toggleAll() {
    if (allSelected()) {
        m_selection.clear();
        return;
    }
    for (const services::TrayItem& item : m_items) {
        m_selection.insert(item.id);
    }
}

std::vector<services::TrayItem> TrayShelfState::takeSelectedItems() {
    // Copied out before the clear, because selectedItems reads m_selection.
    std::vector<services::TrayItem> taken = selectedItems();
    m_selection.clear();
    return taken;
}

bool TrayShelfState::allSelected() const {
    // Also true for an empty list (0 == 0), where toggleAll then clears an already empty set.
    return m_selection.size() == m_items.size();
}

TrayShelfHeader TrayShelfState::header(bool copyByDefault) const {
    TrayShelfHeader header;
    header.selecting = m_selecting;
    const auto itemCount = static_cast<qsizetype>(m_items.size());
    // Each mode fills only its own fields; the rest keep their defaults, so the toggle title is
    // empty while browsing and the all-items chip is off while selecting.
    if (!m_selecting) {
        header.count = TrayShelfTexts::itemCount(itemCount);
        header.hint = TrayShelfTexts::browsingHint(copyByDefault);
        header.offersSelect = itemCount >= 2;
        header.showsAllChip = itemCount >= 2;
        return header;
    }
    const auto selected = static_cast<qsizetype>(m_selection.size());
    header.count = TrayShelfTexts::selectedCount(selected);
    header.countAccented = selected > 0;
    header.hint = TrayShelfTexts::selectingHint(selected, copyByDefault);
    header.toggleTitle = allSelected() ? TrayShelfTexts::none() : TrayShelfTexts::all();
    header.actionsEnabled = selected > 0;
    return header;
}

} // namespace vumo::app
