#include "VumoNotch/shell/LaunchAtLogin.h"

#include "VumoKit/settings/PreferencesDomain.h"
#include "VumoKit/settings/SettingsStore.h"
#include "VumoNotch/settings/SettingWatcher.h"
#include "VumoNotch/support/Logging.h"
#include "VumoPlatform/autostart/LoginItem.h"

namespace vumo::app {

LaunchAtLogin::LaunchAtLogin(kit::SettingsStore& settings, const kit::PreferencesDomain& defaults,
                             platform::LoginItem& item)
    : m_settings(settings), m_defaults(defaults), m_item(item) {
    followEntry();
    m_watch = SettingWatcher(m_settings).watch(&kit::SettingsStore::launchAtLogin, [this](bool on) {
        // Off because the key is gone is nobody's switch: the entry stays, and the setting shows it.
        if (!on && !isStored() && followEntry()) {
            return;
        }
        apply(on);
    });
}

void LaunchAtLogin::defaultsReread() {
    if (!isStored()) {
        followEntry();
    }
}

bool LaunchAtLogin::followEntry() {
    // Written only when the entry differs: a launch leaves the settings file as it is.
    const std::optional<bool> registered = m_item.isRegistered();
    if (!registered || *registered == m_settings.launchAtLogin()) {
        return false;
    }
    m_settings.setLaunchAtLogin(*registered);
    return true;
}

bool LaunchAtLogin::isStored() const {
    // The setting's key in the settings table.
    return m_defaults.value("launchAtLogin").has_value();
}

void LaunchAtLogin::apply(bool on) {
    m_item.setRegistered(
        on, [this, alive = std::weak_ptr<const int>(m_alive), on](platform::LoginItem::Outcome outcome) {
            if (alive.expired()) {
                return;
            }
            if (!outcome.problem.isEmpty()) {
                qCWarning(notchLog, "launch at login: %s", qPrintable(outcome.problem));
            }
            // The switch shows what is in force, not what was asked for.
            if (outcome.registered != on && m_settings.launchAtLogin() == on) {
                m_settings.setLaunchAtLogin(outcome.registered);
            }
        });
}

} // namespace vumo::app
