#include "VumoNotch/views/HelpTip.h"

#include "VumoNotch/views/HelpTipWindow.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace vumo::app {

HelpTip::HelpTip(QObject* parent) : QObject(parent) {}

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

void HelpTip::componentComplete() {
    m_item = qobject_cast<QQuickItem*>(parent());
    if (m_item == nullptr) {
        return;
    }
    // Emitted for the item's own visibility and for any ancestor's.
    connect(m_item, &QQuickItem::visibleChanged, this, &HelpTip::sync);
    connect(m_item, &QQuickItem::windowChanged, this, &HelpTip::followWindow);
    followWindow();
}

void HelpTip::followWindow() {
    disconnect(m_windowShown);
    if (QQuickWindow* window = m_item != nullptr ? m_item->window() : nullptr) {
        m_windowShown = connect(window, &QWindow::visibleChanged, this, &HelpTip::sync);
        HelpTipWindow::watch(window);
    }
    sync();
}

void HelpTip::sync() {
    QQuickWindow* window = m_item != nullptr ? m_item->window() : nullptr;
    if (m_shown && !m_text.isEmpty() && window != nullptr && m_item->isVisible() && window->isVisible()) {
        HelpTipWindow::shared().request(this, m_text, window);
    } else {
        HelpTipWindow::shared().withdraw(this);
    }
}

} // namespace vumo::app
