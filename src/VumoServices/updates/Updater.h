#pragma once

#include "VumoKit/support/Date.h"
#include "VumoPlatform/runtime/Scheduler.h"
#include "VumoServices/updates/Appcast.h"
#include "VumoServices/updates/UpdatePresenter.h"

#include <QObject>

#include <memory>
#include <optional>

namespace vumo::kit {
class ClockSource;
class PreferencesDomain;
class SettingsStore;
} // namespace vumo::kit

namespace vumo::platform {
class Downloader;
}

namespace vumo::services {

// Checks the update feed, offers a newer release and, only after the user chose to install it,
// downloads the package into a private folder, verifies its length and signature and hands it to
// the desktop's installer. It never installs anything itself. Checks run from the menu and, while
// the automatic flag is on, once a day. Main thread only.
class Updater final : public QObject {
    Q_OBJECT
public:
    static constexpr kit::TimeInterval checkInterval = 24 * 60 * 60;
    static constexpr qint64 maximumFeedBytes = 4 << 20;
    static constexpr qint64 maximumPackageBytes = qint64(1) << 30;
    // Where the updater keeps its own state among the user defaults.
    static constexpr const char* lastCheckKey = "updateLastCheck";
    static constexpr const char* skippedVersionKey = "updateSkippedVersion";

    struct Environment {
        kit::SettingsStore& settings; // the feed, its key and the automatic flag
        kit::PreferencesDomain& defaults;
        platform::Downloader& network;
        platform::Scheduler& scheduler;
        kit::ClockSource& clock;
        UpdatePresenter& presenter;
        PackageOpener& opener;
        QString currentVersion;
        // A folder closed to other users; packages are downloaded into it.
        QString downloadFolder;
    };

    // Schedules the first automatic check when the flag is on: a day after the last check, or at
    // once when that is past.
    explicit Updater(Environment environment);
    ~Updater() override;

    void checkForUpdates();
    // False while a check, its offer or the installation it led to is under way.
    bool canCheckForUpdates() const { return !m_busy; }
    // When the feed was last read and understood.
    std::optional<kit::Date> lastCheck() const;
    bool automaticallyChecks() const;
    void setAutomaticallyChecks(bool on);

signals:
    void canCheckForUpdatesChanged();
    void lastCheckChanged();
    void automaticallyChecksChanged();

private:
    enum class Trigger { automatic, manual };
    void check(Trigger trigger);
    void evaluate(Trigger trigger, const QByteArray& document, const QUrl& feedURL, const QByteArray& key);
    void choose(UpdateChoice choice, const AppcastItem& item, const QByteArray& key);
    void install(const AppcastItem& item, const QByteArray& key);
    void installDownloaded(const AppcastItem& item, const QByteArray& key, const QString& partial,
                           const QString& target);
    void scheduleFromLastCheck();
    void scheduleIn(kit::TimeInterval delay);
    void setBusy(bool busy);
    // Only a check the user asked for speaks when there is nothing to offer.
    void tell(Trigger trigger, const UpdateMessage& message);

    Environment m_env;
    bool m_busy = false;
    platform::Scheduler::TimerId m_timer = 0;
    // Completions hold this weakly and do nothing once the updater is gone.
    std::shared_ptr<const int> m_alive = std::make_shared<const int>(0);
};

} // namespace vumo::services
