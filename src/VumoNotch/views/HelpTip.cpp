/*
 * Decides when the shared tooltip window should show this item's text. Changes of text, shown
 * flag, visibility or window all end in sync(), which checks every condition afresh and either
 * requests the tip or withdraws it.
 */
#include "VumoNotch/views/HelpTip.h"

#include "VumoNotch/views/HelpTipWindow.h"

#include <QQuickWindow>

namespace vumo::app {

HelpTip::HelpTip(QQuickItem* parent) : QQuickItem(parent) {}

HelpTip::~HelpTip() {
    HelpTipWindow::shared().withdraw(this);
}

void HelpTip::setText(const QString& text) {
    if (text == m_text) {
        return;
    }
    m_text = text;
    emit textChanged();
    sync();
}

void HelpTip::setShown(bool shown) {
    if (shown == m_shown) {
        return;
    }
    m_shown = shown;
    emit shownChanged();
    sync();
}

void HelpTip::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange) {
        // Without this, the window the item has left would go on triggering sync().
        disconnect(m_windowShown);
        if (data.window != nullptr) {
            m_windowShown = connect(data.window, &QWindow::visibleChanged, this, &HelpTip::sync);
            HelpTipWindow::watch(data.window);
        }
        sync();
    } else if (change == ItemVisibleHasChanged) {
        sync();
    }
}

void HelpTip::sync() {
    QQuickWindow* hovered = window();
    // An item can count as visible while its window is hidden, so both are checked.
    if (m_shown && !m_text.isEmpty() && isVisible() && hovered != nullptr && hovered->isVisible()) {
        HelpTipWindow::shared().request(this, m_text, hovered);
    } else {
        HelpTipWindow::shared().withdraw(this);
    }
}

} // namespace vumo::app
