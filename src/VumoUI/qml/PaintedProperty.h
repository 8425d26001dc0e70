#pragma once

#include <QQuickPaintedItem>

namespace vumo::ui {

// Setter body of a painted item's property: store, notify and repaint only when the value changed.
template <typename Item, typename T>
void setPaintedProperty(Item* item, T& field, const T& value, void (Item::*changed)()) {
    if (field == value) {
        return;
    }
    field = value;
    emit(item->*changed)();
    item->update();
}

} // namespace vumo::ui
