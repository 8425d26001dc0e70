#pragma once

#include "VumoKit/support/Signal.h"
#include "VumoNotch/settings/SettingsWindow.h"
#include "VumoNotch/shell/AppSettingsContext.h"
#include "VumoNotch/shell/DevelopmentSwitchHost.h"
#include "VumoNotch/shell/LaunchAtLogin.h"
#include "VumoNotch/shell/onboarding/OnboardingFlow.h"
#include "VumoPlatform/autostart/LoginItem.h"

#include <memory>

namespace vumo::app {

struct AppCore;
struct MenusAssembly;
struct NotchAssembly;
struct PillAssembly;
struct RecordsAssembly;
struct RudaAssembly;
struct SystemMonitors;

// The application's own windows beside the notch: the settings window with its panes and opening at
// login, onboarding, and the developer's switches, applied last.
struct WindowsAssembly {
    WindowsAssembly(AppCore& core, SystemMonitors& monitors, RudaAssembly& desk, RecordsAssembly& records,
                    NotchAssembly& notch, PillAssembly& pills, MenusAssembly& menus);
    WindowsAssembly(const WindowsAssembly&) = delete;
    WindowsAssembly& operator=(const WindowsAssembly&) = delete;

    // Shows onboarding until it was finished once, then applies the developer's switches.
    void start();

    // The window reads its first pane from the developer's switch now; its scene is built when the
    // user first opens it.
    AppSettingsContext settingsContext;
    // General and About panes: opening at login, through the desktop's autostart folder or, in the
    // sandbox, the desktop portal.
    std::unique_ptr<platform::LoginItem> loginItem;
    LaunchAtLogin launchAtLogin;
    std::shared_ptr<SettingsWindow> settingsWindow;
    // The notice that opens the settings from the Desk.
    kit::Subscription openSettingsWatch;
    // Onboarding, and the notice that shows it from elsewhere in the application. Its window is not
    // built here yet: until a factory is given, showing it does nothing, and nothing is recorded.
    std::shared_ptr<OnboardingFlow> onboarding;
    kit::Subscription showWelcomeWatch;
    DevelopmentSwitchHost development;

private:
    void connectSettingsPanes(AppCore& core, SystemMonitors& monitors, RudaAssembly& desk,
                              RecordsAssembly& records, NotchAssembly& notch, PillAssembly& pills,
                              MenusAssembly& menus);
};

} // namespace vumo::app
