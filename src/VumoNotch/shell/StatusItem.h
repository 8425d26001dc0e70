#pragma once

#include "VumoNotch/core/surface/NotchMenu.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QIcon;
class QMenu;
class QSystemTrayIcon;

namespace vumo::platform::xcb {
class SelectionWatch;
}

namespace vumo::app {

// The application's item in the desktop's status area, with its menu. Qt picks the way it talks to
// the panel once, when the first tray icon is made, and never looks again; so the icon is made only
// once a panel can show it: a StatusNotifierWatcher with a host registered, or an owner of the X
// system-tray selection. Until then it watches for either to appear. Without one there is no item.
// Main thread; needs the widgets application.
class StatusItem final : public QObject {
    Q_OBJECT
public:
    // `buildMenu` is called once, when the icon is made.
    explicit StatusItem(std::function<NotchMenu()> buildMenu, QObject* parent = nullptr);
    ~StatusItem() override;

    bool isShown() const { return m_icon != nullptr; }

    // The symbol drawn light with a dark rim, legible on dark and light panels alike.
    static QIcon icon();

private slots:
    void checkWatcher();

private:
    void create();
    void fill(QMenu& menu, const NotchMenu& entries);
    void refreshChecks();

    std::function<NotchMenu()> m_buildMenu;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_icon;
    // The X system tray's selection: a tray that starts later is told of, not polled for.
    platform::xcb::SelectionWatch* m_systemTray = nullptr;
    // Entries whose check mark is read again each time the menu shows.
    std::vector<std::pair<QPointer<QAction>, std::function<bool()>>> m_checks;
};

} // namespace vumo::app
