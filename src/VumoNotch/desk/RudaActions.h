#pragma once

#include "VumoServices/tray/TrayItem.h"

#include "VumoNotch/core/surface/DrawerActions.h"
#include "VumoNotch/core/surface/NotchMenu.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

namespace vumo::kit {
class ClockSource;
class NotificationCenter;
} // namespace vumo::kit

namespace vumo::app {

class NotchViewModel;
class RudaHub;

// Names posted on the application's notification centre by the Desk; the shell and the settings
// window observe them.
struct RudaNotifications {
    // Opens the settings window.
    static constexpr const char* openSettings = "app.tolvane.notch.openSettings";
    // Posted right after openSettings: the window shows its Shortcuts page.
    static constexpr const char* openShortcuts = "app.tolvane.notch.openShortcuts";
    // Posted right after openSettings: the window shows its Quick Apps page.
    static constexpr const char* openQuickApps = "app.tolvane.notch.openQuickApps";
};

// What the Desk's actions reach besides the model; each must outlive the actions.
struct RudaActionsEnvironment {
    kit::NotificationCenter& notifications;
    const kit::ClockSource& clock; // "now" for a timer's pause or resume
    // The services every screen's Desk shares.
    RudaHub& hub;
};

// What the drawer's header and its Tray tab do, for one screen's model, and what each Desk widget's
// own actions (in its folder) reach: the hub, the model, the clock and the settings window. The
// views get plain values and call these; none of them touches a service itself. Main thread only.
class RudaActions final : public QObject, public DrawerActions {
    Q_OBJECT

public:
    // Pops a menu up at a point in Qt's screen coordinates.
    using MenuPopper = std::function<void(const NotchMenu& menu, QPoint globalPosition)>;

    // The model must outlive the actions.
    RudaActions(NotchViewModel& model, const RudaActionsEnvironment& environment, QObject* parent = nullptr);

    // Where the widgets' menus go, set by the notch's window; without one a menu shows nowhere.
    void setMenuPopper(MenuPopper popper) { m_menuPopper = std::move(popper); }
    void popUpMenu(const NotchMenu& menu, QPoint globalPosition);

    // Header: "ruda" (the Desk) or "tray"; anything else is ignored.
    Q_INVOKABLE void selectTab(const QString& tab) override;
    Q_INVOKABLE void close() override;
    Q_INVOKABLE void openSettings() override;

    // Tray tab.
    // Undoes the last pipeline run and takes the files it deleted off the Tray.
    Q_INVOKABLE void undoPipeline() override;
    // Adds what the clipboard holds through the notch's drop road; the Tray tab shows once something
    // came in, or to say why nothing did.
    Q_INVOKABLE void pasteIntoTray() override;
    void removeTrayItems(const std::vector<services::TrayItem>& items) override;
    Q_INVOKABLE void clearTray() override;

    // The settings window, then its page named by one of RudaNotifications' page notices.
    void openSettingsPage(const char* page);

    // What the widgets' own actions reach.
    RudaHub& hub() const { return m_environment.hub; }
    NotchViewModel& model() const { return m_model; }
    const kit::ClockSource& clock() const { return m_environment.clock; }

private:
    NotchViewModel& m_model;
    RudaActionsEnvironment m_environment;
    MenuPopper m_menuPopper;
};

} // namespace vumo::app
