#pragma once

#include "VumoKit/support/Uuid.h"
#include "VumoPlatform/workspace/ApplicationCatalog.h"
#include "VumoServices/audio/AudioOutputDevice.h"
#include "VumoServices/calendar/CalendarEvent.h"
#include "VumoServices/clipboard/Clip.h"
#include "VumoServices/nowplaying/MediaCommand.h"
#include "VumoServices/quickapps/QuickApp.h"
#include "VumoServices/timers/VumoTimer.h"
#include "VumoServices/tray/TrayItem.h"
#include "VumoSync/repository/Snapshots.h"

#include "VumoNotch/core/surface/DrawerActions.h"
#include "VumoNotch/core/surface/NotchMenu.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vumo::kit {
class ClockSource;
class NotificationCenter;
} // namespace vumo::kit
namespace vumo::platform {
class Pasteboard;
}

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
    // The desktop's clipboard, read when the Tray pastes.
    const platform::Pasteboard& clipboard;
    // The services every screen's Desk shares.
    RudaHub& hub;
};

// Everything the drawer's header, its Tray tab and the Desk widgets do, for one screen's model. The
// widgets get plain values and call these; none of them touches a service itself. The services are
// the hub's; an action skips a call to the calendar, audio or records while the hub has none. Main
// thread only.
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
    // Adds what the clipboard holds; once something came in, the Tray tab shows.
    Q_INVOKABLE void pasteIntoTray() override;
    void removeTrayItems(const std::vector<services::TrayItem>& items) override;
    Q_INVOKABLE void clearTray() override;

    // Media.
    void mediaCommand(const services::MediaCommand& command);

    // Calendar.
    Q_INVOKABLE void requestCalendarAccess();
    // The desktop's calendar privacy settings, whatever the access is now.
    Q_INVOKABLE void openCalendarSettings();
    void openCalendarEvent(const services::CalendarEvent& event);

    // To-dos.
    Q_INVOKABLE void addTodo(const QString& text);
    void toggleTodo(kit::Uuid id);
    void renameTodo(kit::Uuid id, const QString& text);
    void favoriteTodo(kit::Uuid id);
    void deleteTodo(kit::Uuid id);

    // Timers.
    Q_INVOKABLE void addTimer(double seconds);
    void toggleTimer(const services::VumoTimer& timer);
    void removeTimer(const services::VumoTimer& timer);

    // The scratch note; empty without a repository, and writes then go nowhere.
    QString noteText() const;
    // Saves one edit of the user's.
    void setNoteText(const QString& text);
    // Saves the editor's text only when it holds an edit not yet handed over: text that came from
    // the repository (another machine's merge among it) is never saved back as this machine's.
    Q_INVOKABLE void commitNote(const QString& editorText);

    // Shortcuts.
    void runShortcut(const sync::ShortcutSnapshot& shortcut);
    Q_INVOKABLE void configureShortcuts();

    // Quick apps; without the service, no icon, never missing and never running.
    QImage quickAppIcon(const services::QuickApp& app, int edgePixels) const;
    bool isQuickAppMissing(const services::QuickApp& app) const;
    // The app's entry as found now; none when it cannot be found.
    std::optional<services::QuickAppEntry> quickAppEntry(const services::QuickApp& app) const;
    // Which of `apps` run now, from one look at the system.
    platform::RunningSnapshot runningQuickApps(const std::vector<services::QuickApp>& apps) const;
    void launchQuickApp(const services::QuickApp& app);
    Q_INVOKABLE void configureQuickApps();

    // Clipboard history.
    void restoreClip(const services::Clip& clip);
    void removeClip(const services::Clip& clip);
    Q_INVOKABLE void clearClipboard();

    // Audio output. The device list is read again when the server answers, or after `audioAnswerWait`
    // seconds without an answer.
    static constexpr double audioAnswerWait = 1.0;
    void selectAudioDevice(const services::AudioOutputDevice& device);

    // Weather; without a provider these do nothing.
    Q_INVOKABLE void requestLocationAccess();
    // The weather service's sources page, once the service named one.
    Q_INVOKABLE void openWeatherSources();

    RudaHub& hub() const { return m_environment.hub; }

private:
    NotchViewModel& m_model;
    RudaActionsEnvironment m_environment;
    MenuPopper m_menuPopper;
};

} // namespace vumo::app
