/*
 * Builds a Qt menu from a list of entries and shows it without blocking, leaving the menu to
 * delete itself once it hides. A separate query tells whether any popup of the application is
 * open.
 */
#include "VumoNotch/window/PopupMenu.h"

#include "VumoPlatform/support/QtText.h"

#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QWindow>

namespace vumo::app {

void popUpMenu(const NotchMenu& menu, QWindow& parent, QPoint globalPosition) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr || menu.empty()) {
        return;
    }
    auto* popup = new QMenu;
    for (const NotchMenuEntry& entry : menu) {
        if (entry.separator) {
            popup->addSeparator();
            continue;
        }
        QAction* action = popup->addAction(platform::toQString(entry.title));
        action->setEnabled(entry.enabled);
        if (entry.checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        if (!entry.shortcut.empty()) {
            action->setShortcut(QKeySequence(platform::toQString(entry.shortcut)));
        }
        if (entry.action) {
            // The action is copied into the connection because the menu outlives this call, and
            // `menu` may be gone when an entry is chosen.
            QObject::connect(action, &QAction::triggered, popup, [run = entry.action] { run(); });
        }
    }
    // A chosen entry's action runs right after the menu hides, before the deferred delete.
    QObject::connect(popup, &QMenu::aboutToHide, popup, &QObject::deleteLater);
    // windowHandle() is null until a native window exists. Asking for the id creates one, so the
    // transient parent is set before the menu is shown.
    popup->winId();
    if (QWindow* handle = popup->windowHandle()) {
        handle->setTransientParent(&parent);
    }
    popup->popup(globalPosition);
}

bool menuShowing() {
    return QApplication::activePopupWidget() != nullptr;
}

} // namespace vumo::app
