#pragma once

#include "VumoKit/support/Signal.h"

#include <memory>

namespace vumo::kit {
class PreferencesDomain;
class SettingsStore;
} // namespace vumo::kit
namespace vumo::platform {
class LoginItem;
}

namespace vumo::app {

// Keeps the "Launch at login" setting and the desktop's login list in step. At launch the setting
// follows what the desktop will do, so a switch turned off in the desktop's startup tool shows off;
// afterwards every change of the setting the user makes is asked of the desktop, and when the desktop
// ends up otherwise the setting is put back to what is in force. A settings file that lost the key (one
// mended by hand, say) reads as off without anyone having switched it off: the setting then follows the
// entry again, which is left in place. Main thread; the store, its defaults and the login item must
// outlive it.
class LaunchAtLogin final {
public:
    LaunchAtLogin(kit::SettingsStore& settings, const kit::PreferencesDomain& defaults,
                  platform::LoginItem& item);

    // After the settings file was read again: a setting it no longer holds takes the entry's state.
    void defaultsReread();

private:
    void apply(bool on);
    // The setting follows the desktop's entry where the two differ; false when it already agreed.
    bool followEntry();
    bool isStored() const;

    kit::SettingsStore& m_settings;
    const kit::PreferencesDomain& m_defaults;
    platform::LoginItem& m_item;
    kit::Subscription m_watch;
    // Answers that arrive after this object is gone change nothing.
    std::shared_ptr<const int> m_alive = std::make_shared<const int>(0);
};

} // namespace vumo::app
