#pragma once

#include "VumoKit/support/Signal.h"

#include <memory>

namespace vumo::kit {
class SettingsStore;
}
namespace vumo::platform {
class LoginItem;
}

namespace vumo::app {

// Keeps the "Launch at login" setting and the desktop's login list in step. At launch the setting
// follows what the desktop will do, so a switch turned off in the desktop's startup tool shows off;
// afterwards every change of the setting, whoever makes it, is asked of the desktop, and when the
// desktop ends up otherwise the setting is put back to what is in force. Main thread; the store and
// the login item must outlive it.
class LaunchAtLogin final {
public:
    LaunchAtLogin(kit::SettingsStore& settings, platform::LoginItem& item);

private:
    void apply(bool on);

    kit::SettingsStore& m_settings;
    platform::LoginItem& m_item;
    kit::Subscription m_watch;
    // Answers that arrive after this object is gone change nothing.
    std::shared_ptr<const int> m_alive = std::make_shared<const int>(0);
};

} // namespace vumo::app
