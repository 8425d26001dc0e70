#pragma once

#include "VumoNotch/core/surface/NotchMenu.h"

#include "VumoServices/profile/BuildProfile.h"

#include <functional>
#include <string>

namespace vumo::kit {
class ClockSource;
class SettingsStore;
} // namespace vumo::kit

namespace vumo::services {
class EventTapService;
class IdleService;
} // namespace vumo::services

namespace vumo::app {

class ActivityBridge;
class LiveBuddyDirector;
class NotchWindowController;

// The commands the application's menus offer, and the notch's context menu built from them. Every
// command acts on the notch under the pointer (else the first one) and the bridge. Main thread only.
class AppActions {
public:
    // What the status menu's commands read and drive besides the notch and the bridge.
    struct MenuContext {
        kit::SettingsStore& settings;
        services::EventTapService& eventTap;
        services::BuildProfile profile;
    };

    // `quit` ends the application's event loop; the shutdown runs after it. Everything given must
    // outlive the actions.
    AppActions(NotchWindowController& controller, ActivityBridge& bridge, const services::IdleService& idle,
               std::function<void()> quit, MenuContext menus);

    // Closes the Desk when it is open; otherwise clicks the notch, which opens it from the closed
    // state. Nothing without a notch.
    void toggleRuda();
    // Opens the drawer on the Desk tab, whatever the notch shows. Nothing without a notch.
    void showRuda();
    // Keep-awake on for the chosen duration, or off when it is on.
    void toggleKeepAwake();
    void quit();

    // A new menu reflecting the state of the moment.
    NotchMenu notchContextMenu();

    // Commands carried out by parts the composition root connects; any left unset does nothing,
    // and an unset question answers no.
    struct Hooks {
        // Each runs its request inside the permission prompt's activation.
        std::function<void()> requestBluetooth;
        std::function<void()> requestInputMonitoring;
        // A page of the desktop's settings, by anchor ("Privacy_Bluetooth").
        std::function<void(const std::string& anchor)> openSettingsPage;
        std::function<bool(const std::string& anchor)> canOpenSettingsPage;
        // Tells the user why a command needs a permission, offering the page named by `anchor`.
        std::function<bool(const std::string& title, const std::string& message, const std::string& anchor)>
            explain;
        std::function<void()> exportDiagnostics;
        std::function<bool()> updatesAvailable;
        std::function<bool()> canCheckForUpdates;
        std::function<void()> checkForUpdates;
        // Brings onboarding's window forward, opening it when it is not there.
        std::function<void()> showOnboarding;
        // Brings the settings window forward, opening it when it is not there.
        std::function<void()> openSettings;
    };
    Hooks hooks;

    const services::BuildProfile& profile() const { return m_menus.profile; }
    bool replacesSystemHUDs() const;
    // Turns the replacement of the system's volume and brightness displays on or off and restarts
    // the key tap in the mode that follows; turning it on without Accessibility explains instead.
    // Nothing in the sandboxed edition.
    void toggleSuppression();
    // The same, to a given state; the settings window's switch calls it.
    void setReplacesSystemHUDs(bool on);
    void requestBluetooth();
    // Nothing in the sandboxed edition.
    void requestInputMonitoring();
    void openSettingsPage(const std::string& anchor);
    bool canOpenSettingsPage(const std::string& anchor) const;
    void exportDiagnostics();
    bool updatesAvailable() const;
    bool canCheckForUpdates() const;
    void checkForUpdates();
    void showOnboarding();
    void openSettings();
    // "Settings…", as both menus offer it.
    NotchMenuEntry settingsEntry();

    // The pomodoro's entries join the notch's context menu once the buddy's director is given; both
    // must outlive the actions.
    void setBuddyDirector(LiveBuddyDirector* director, const kit::ClockSource* clock);

private:
    NotchWindowController& m_controller;
    ActivityBridge& m_bridge;
    const services::IdleService& m_idle;
    std::function<void()> m_quit;
    MenuContext m_menus;
    LiveBuddyDirector* m_buddyDirector = nullptr;
    const kit::ClockSource* m_clock = nullptr;
};

} // namespace vumo::app
