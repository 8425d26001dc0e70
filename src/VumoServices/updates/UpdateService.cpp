/*
 * Passes requests on to an updater that is made only when the profile is not sandboxed, and passes
 * its change signals on as this object's own. The calls test the pointer first, so without an
 * updater they do nothing or give false or no value.
 */
#include "VumoServices/updates/UpdateService.h"

#include "VumoServices/profile/BuildProfile.h"

namespace vumo::services {

UpdateService::UpdateService(const BuildProfile& profile, Updater::Environment environment) {
    if (profile.isSandboxed()) {
        // `m_updater` stays null from here on, and `environment` goes unused.
        return;
    }
    m_updater = std::make_unique<Updater>(std::move(environment));
    connect(m_updater.get(), &Updater::canCheckForUpdatesChanged, this,
            &UpdateService::canCheckForUpdatesChanged);
    connect(m_updater.get(), &Updater::lastCheckChanged, this, &UpdateService::lastCheckChanged);
    connect(m_updater.get(), &Updater::automaticallyChecksChanged, this,
            &UpdateService::automaticallyChecksChanged);
}

UpdateService::~UpdateService() = default;

void UpdateService::checkForUpdates() {
    if (m_updater) {
        m_updater->checkForUpdates();
    }
}

bool UpdateService::canCheckForUpdates() const {
    return m_updater && m_updater->canCheckForUpdates();
}

std::optional<kit::Date> UpdateService::lastCheck() const {
    return m_updater ? m_updater->lastCheck() : std::nullopt;
}

bool UpdateService::automaticallyChecks() const {
    return m_updater && m_updater->automaticallyChecks();
}

void UpdateService::setAutomaticallyChecks(bool on) {
    if (m_updater) {
        m_updater->setAutomaticallyChecks(on);
    }
}

QString UpdateService::updateChannel() const {
    // The constructor's profile is not kept, so one is made from whether an updater exists; both
    // overloads then share one rule.
    return updateChannel(BuildProfile(!isAvailable()));
}

QString UpdateService::updateChannel(const BuildProfile& profile) {
    return profile.isSandboxed() ? QStringLiteral("Flatpak") : QStringLiteral("appcast");
}

} // namespace vumo::services
