/*
 * Carries out the commands that the menus, the settings window and a later launch ask for, passing
 * each to the active notch's model, the bridge, the settings and key tap, or a hook connected from
 * outside. The active model is looked up at every command, so none is kept between calls. Hooks
 * are tested when they are called, which lets them be connected after construction. The context
 * menu is built from the state of the moment, and its entries capture this object, so a menu must
 * not be used once the actions are gone.
 */
#include "VumoNotch/shell/AppActions.h"

#include "VumoKit/settings/SettingsStore.h"
#include "VumoNotch/bridge/ActivityBridge.h"
#include "VumoNotch/core/surface/NotchWindowController.h"
#include "VumoNotch/shell/PomodoroMenu.h"
#include "VumoNotch/shell/StatusMenu.h"
#include "VumoServices/eventtap/EventTapService.h"
#include "VumoServices/idle/IdleService.h"

namespace vumo::app {

AppActions::AppActions(NotchWindowController& controller, ActivityBridge& bridge,
                       const services::IdleService& idle, std::function<void()> quit, MenuContext menus)
    : m_controller(controller), m_bridge(bridge), m_idle(idle), m_quit(std::move(quit)),
      m_menus(std::move(menus)) {}

void AppActions::toggleRuda() {
    NotchViewModel* model = m_controller.activeModel();
    if (model == nullptr) {
        return;
    }
    // Any state that is not open gets a click, and the model decides what that does; showRuda() is
    // the one that first brings a pill or a hidden notch back to closed.
    model->send(model->state().isOpen() ? kit::NotchEvent::forceClose() : kit::NotchEvent::click());
}

void AppActions::showRuda() {
    NotchViewModel* model = m_controller.activeModel();
    if (model == nullptr) {
        return;
    }
    if (!model->state().isOpen()) {
        // Only the closed notch opens on a click: a pill's click may run the pill's own action, and a
        // hidden notch takes none.
        if (model->state() != kit::NotchState::closed()) {
            model->send(kit::NotchEvent::forceClose());
        }
        model->send(kit::NotchEvent::click());
    }
    // Sent last, and also when the drawer was open already, so a drawer showing another tab moves
    // to the Desk as well.
    model->send(kit::NotchEvent::selectTab(kit::RudaTab::ruda));
}

void AppActions::toggleKeepAwake() {
    m_bridge.toggleKeepAwake();
}

void AppActions::quit() {
    // Calling an empty std::function throws std::bad_function_call, hence the test here and before
    // each hook below.
    if (m_quit) {
        m_quit();
    }
}

NotchMenu AppActions::notchContextMenu() {
    const NotchViewModel* model = m_controller.activeModel();
    const bool deskOpen = model != nullptr && model->state().isOpen();
    // Read once, so that the entry's title and its check mark agree: while sleep is held off it
    // reads "Allow Sleep" and is checked.
    const bool keepingAwake = m_idle.isKeepingAwake();

    NotchMenu menu;
    // The title is fixed now, but toggleRuda() looks up the model and its state again when the
    // entry is chosen.
    menu.push_back(NotchMenuEntry::item(deskOpen ? "Close Desk" : "Open Desk", [this] { toggleRuda(); }));
    NotchMenuEntry keepAwake =
        NotchMenuEntry::item(keepingAwake ? "Allow Sleep" : "Keep Awake", [this] { toggleKeepAwake(); });
    keepAwake.checked = keepingAwake;
    menu.push_back(std::move(keepAwake));
    // Both pointers are null until setBuddyDirector() is called, and both are dereferenced here.
    if (m_buddyDirector && m_clock) {
        appendPomodoroEntries(menu, *m_buddyDirector, *m_clock);
    }
    menu.push_back(settingsEntry());
    if (updatesAvailable()) {
        NotchMenuEntry updates =
            NotchMenuEntry::item(std::string(StatusMenu::checkForUpdates), [this] { checkForUpdates(); });
        // Where there is no updater the entry is left out; where there is one that cannot check
        // just now, the entry stays but is disabled.
        updates.enabled = canCheckForUpdates();
        menu.push_back(std::move(updates));
    }
    menu.push_back(NotchMenuEntry::makeSeparator());
    NotchMenuEntry quitEntry = NotchMenuEntry::item("Quit VumoNotch", [this] { quit(); });
    quitEntry.shortcut = "Ctrl+Q";
    menu.push_back(std::move(quitEntry));
    return menu;
}

bool AppActions::replacesSystemHUDs() const {
    return m_menus.settings.suppressSystemHUD();
}

NotchMenuEntry AppActions::settingsEntry() {
    NotchMenuEntry entry = NotchMenuEntry::item("Settings\u2026", [this] { openSettings(); });
    entry.shortcut = "Ctrl+,";
    return entry;
}

void AppActions::openSettings() {
    if (hooks.openSettings) {
        hooks.openSettings();
    }
}

void AppActions::toggleSuppression() {
    setReplacesSystemHUDs(!m_menus.settings.suppressSystemHUD());
}

void AppActions::setReplacesSystemHUDs(bool on) {
    // Left before anything is touched, so the stored setting and the tap stay as they were.
    if (m_menus.profile.isSandboxed()) {
        return;
    }
    // Only turning on needs Accessibility; turning off goes through without it. A refusal changes
    // neither the setting nor the tap, so replacesSystemHUDs() answers as before.
    if (on && !m_menus.eventTap.hasAccessibility()) {
        if (hooks.explain) {
            hooks.explain(std::string(StatusMenu::accessibilityTitle),
                          std::string(StatusMenu::accessibilityMessage),
                          std::string(StatusMenu::accessibilityAnchor));
        }
        return;
    }
    // Stored before the tap is stopped and started again, because the mode it starts in follows
    // this setting.
    m_menus.settings.setSuppressSystemHUD(on);
    // The tap listens or intercepts as the new setting says.
    m_menus.eventTap.stop();
    m_bridge.startEventTap();
}

void AppActions::requestBluetooth() {
    if (hooks.requestBluetooth) {
        hooks.requestBluetooth();
    }
}

void AppActions::requestInputMonitoring() {
    if (!m_menus.profile.isSandboxed() && hooks.requestInputMonitoring) {
        hooks.requestInputMonitoring();
    }
}

void AppActions::openSettingsPage(const std::string& anchor) {
    // Both hooks must be set: with openSettingsPage alone, canOpenSettingsPage() answers false and
    // nothing opens.
    if (hooks.openSettingsPage && canOpenSettingsPage(anchor)) {
        hooks.openSettingsPage(anchor);
    }
}

bool AppActions::canOpenSettingsPage(const std::string& anchor) const {
    return hooks.canOpenSettingsPage && hooks.canOpenSettingsPage(anchor);
}

void AppActions::exportDiagnostics() {
    if (hooks.exportDiagnostics) {
        hooks.exportDiagnostics();
    }
}

bool AppActions::updatesAvailable() const {
    return hooks.updatesAvailable && hooks.updatesAvailable();
}

bool AppActions::canCheckForUpdates() const {
    return hooks.canCheckForUpdates && hooks.canCheckForUpdates();
}

void AppActions::checkForUpdates() {
    if (hooks.checkForUpdates) {
        hooks.checkForUpdates();
    }
}

void AppActions::showOnboarding() {
    if (hooks.showOnboarding) {
        hooks.showOnboarding();
    }
}

void AppActions::setBuddyDirector(LiveBuddyDirector* director, const kit::ClockSource* clock) {
    // Kept as plain pointers, not owned. A null for either one leaves the pomodoro's entries out
    // of the next menu built.
    m_buddyDirector = director;
    m_clock = clock;
}

} // namespace vumo::app
