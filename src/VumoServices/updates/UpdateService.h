#pragma once

#include "VumoServices/updates/Updater.h"

#include <QObject>

#include <memory>
#include <optional>

namespace vumo::services {

class BuildProfile;

// The one place that knows whether this build updates itself: the direct edition holds an updater,
// the sandboxed (Flatpak) one gets its updates from Flatpak and holds none, so every request there
// does nothing or gives no value. `isAvailable` never changes after creation. Main thread only.
class UpdateService final : public QObject {
    Q_OBJECT
public:
    // The updater is made, and its schedule started, only in the direct edition.
    UpdateService(const BuildProfile& profile, Updater::Environment environment);
    ~UpdateService() override;

    bool isAvailable() const { return m_updater != nullptr; }
    // The updater, in the direct edition only.
    Updater* controller() const { return m_updater.get(); }

    void checkForUpdates();
    bool canCheckForUpdates() const;
    std::optional<kit::Date> lastCheck() const;
    bool automaticallyChecks() const;
    void setAutomaticallyChecks(bool on);

    // How this build receives updates, for the diagnostics report.
    QString updateChannel() const;
    // How a build of `profile` is updated: by this service's feed, or by the store it came from.
    static QString updateChannel(const BuildProfile& profile);

signals:
    void canCheckForUpdatesChanged();
    void lastCheckChanged();
    void automaticallyChecksChanged();

private:
    std::unique_ptr<Updater> m_updater;
};

} // namespace vumo::services
