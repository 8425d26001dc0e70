#include "VumoNotch/shell/ApplicationKeys.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace vumo::app {

namespace {

// A window that bypasses the window manager is none of its windows: the status item's icon that a
// panel's system tray embeds is one, and hiding it would take it out of the tray for good.
bool listedByWindowManager(Qt::WindowFlags flags) {
    const auto type = Qt::WindowType(int(flags & Qt::WindowType_Mask));
    return (type == Qt::Window || type == Qt::Dialog) && !flags.testFlag(Qt::BypassWindowManagerHint);
}

// A menu open when a key acts closes, as it does when one of its entries is chosen.
void closeMenus() {
    // Bounded: a menu that refuses to close must not hold the key up.
    for (int open = 0; open < 8; ++open) {
        QWidget* popup = QApplication::activePopupWidget();
        if (popup == nullptr) {
            return;
        }
        popup->close();
    }
}

} // namespace

ApplicationKeys::ApplicationKeys(std::function<void()> quit, std::function<void()> openSettings,
                                 QObject* parent)
    : QObject(parent), m_quit(std::move(quit)), m_openSettings(std::move(openSettings)) {
    QCoreApplication::instance()->installEventFilter(this);
}

// A key press reaches its window before the window hands it to an item or widget; only that first
// delivery is read, so each press acts once. (Under QApplication a QShortcut only matches in widget
// windows, and most of ours are Qt Quick ones.)
bool ApplicationKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWindowType()) {
        return false;
    }
    const auto* press = static_cast<QKeyEvent*>(event);
    if ((press->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier) {
        return false;
    }
    const int key = press->key();
    if (key != Qt::Key_Q && key != Qt::Key_Comma && key != Qt::Key_H) {
        return false;
    }
    closeMenus();
    switch (key) {
    case Qt::Key_Q:
        if (m_quit) {
            m_quit();
        }
        return true;
    case Qt::Key_Comma:
        if (m_openSettings) {
            m_openSettings();
        }
        return true;
    case Qt::Key_H:
        hideWindows();
        return true;
    default:
        return false;
    }
}

void ApplicationKeys::hideWindows() {
    // Widgets first, through the widget, so that a dialog's own loop ends as with its close button.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && listedByWindowManager(widget->windowFlags())) {
            widget->hide();
        }
    }
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible() && listedByWindowManager(window->flags())) {
            window->hide();
        }
    }
}

} // namespace vumo::app
