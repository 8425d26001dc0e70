#include "VumoNotch/shell/ApplicationKeys.h"

#include <QKeySequence>
#include <QShortcut>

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
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), &window);
    connect(quit, &QShortcut::activated, this, [this] {
        if (m_quit) {
            m_quit();
        }
    });
    auto* hide = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_H), &window);
    connect(hide, &QShortcut::activated, this, [this] { hideWindows(); });
}

void ApplicationKeys::hideWindows() {
    for (const QPointer<QWindow>& window : m_windows) {
        if (window) {
            window->hide();
        }
    }
}

} // namespace vumo::app
