#include "VumoNotch/shell/ApplicationKeys.h"

#include <QKeyEvent>

#include <algorithm>

namespace vumo::app {

ApplicationKeys::ApplicationKeys(std::function<void()> quit, QObject* parent)
    : QObject(parent), m_quit(std::move(quit)) {}

void ApplicationKeys::add(QWindow& window) {
    std::erase_if(m_windows, [](const QPointer<QWindow>& known) { return known.isNull(); });
    if (std::find(m_windows.begin(), m_windows.end(), &window) != m_windows.end()) {
        return;
    }
    m_windows.emplace_back(&window);
    window.installEventFilter(this);
}

// The keys are read off the window's own key presses: under QApplication a QShortcut only matches
// in widget windows, and these are Qt Quick ones.
bool ApplicationKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QObject::eventFilter(watched, event);
    }
    const auto* press = static_cast<QKeyEvent*>(event);
    if ((press->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier) {
        return QObject::eventFilter(watched, event);
    }
    if (press->key() == Qt::Key_Q) {
        if (m_quit) {
            m_quit();
        }
        return true;
    }
    if (press->key() == Qt::Key_H) {
        hideWindows();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void ApplicationKeys::hideWindows() {
    for (const QPointer<QWindow>& window : m_windows) {
        if (window) {
            window->hide();
        }
    }
}

} // namespace vumo::app
