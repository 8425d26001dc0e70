#include "VumoNotch/shell/LaunchAtLogin.h"

#include "VumoKit/settings/SettingsStore.h"
#include "VumoNotch/settings/SettingWatcher.h"
#include "VumoNotch/support/Logging.h"
#include "VumoPlatform/autostart/LoginItem.h"

namespace vumo::app {

LaunchAtLogin::LaunchAtLogin(kit::SettingsStore& settings, platform::LoginItem& item)
    : m_settings(settings), m_item(item) {
    // Written only when the entry changed since: a launch leaves the settings file as it is.
    if (const std::optional<bool> registered = m_item.isRegistered();
        registered && *registered != m_settings.launchAtLogin()) {
        m_settings.setLaunchAtLogin(*registered);
    }
    m_watch =
        SettingWatcher(m_settings).watch(&kit::SettingsStore::launchAtLogin, [this](bool on) { apply(on); });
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
