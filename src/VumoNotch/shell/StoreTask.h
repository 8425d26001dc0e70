#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace vumo::kit {
class ClockSource;
class NotificationCenter;
class PreferencesDomain;
} // namespace vumo::kit

namespace vumo::platform {
class DeviceName;
class DiagnosticsLog;
class Scheduler;
} // namespace vumo::platform

namespace vumo::services {
class ShortcutsService;
}

namespace vumo::sync {
class RudaRepository;
class SyncCoordinator;
} // namespace vumo::sync

namespace vumo::app {

// The synced store's start at launch, in the background of the main thread: the coordinator opens
// the store; only when it holds one, the older files are imported once, the repository is made (as
// soon as the file is open, while the cloud account is still being checked), the first Shortcuts
// entries are seeded once after the first fetch from the cloud, and 8 s later duplicate rows are
// removed. Every step is written to the diagnostics log.
class StoreTask {
public:
    static constexpr auto seededKey = "hasSeededShortcuts";
    static constexpr double deduplicationDelay = 8;

    struct Environment {
        sync::SyncCoordinator& sync;
        platform::DeviceName& deviceName;
        kit::PreferencesDomain& defaults;
        const kit::ClockSource& clock;
        kit::NotificationCenter& notifications;
        platform::Scheduler& scheduler;
        services::ShortcutsService& shortcuts;
        platform::DiagnosticsLog& log;
        // Where the older JSON files lie.
        QString legacyFolder;
        // What tells this machine's note revisions apart from those of another with the same name;
        // empty when the machine has nothing unique, which leaves it known by its name.
        QString machineIdentity;
    };

    // Everything in the environment must outlive the task.
    explicit StoreTask(Environment environment);
    ~StoreTask();
    StoreTask(const StoreTask&) = delete;
    StoreTask& operator=(const StoreTask&) = delete;

    // Returns at once; the steps follow as their answers come in.
    void start(bool syncEnabled);

    // None until the store is open, and for good when it never opens.
    sync::RudaRepository* repository() const { return m_repository.get(); }
    // Called once the repository exists.
    std::function<void(sync::RudaRepository&)> onRepository;
    // Called once the repository was handed over and the Shortcuts seeding has begun.
    std::function<void()> afterSeeding;

private:
    void syncStarted();
    void storeOpened();
    void deviceNamed(QString deviceName);
    void seedShortcutsIfNeeded();
    void seedFromAvailable();
    void removeDuplicates();

    Environment m_environment;
    std::unique_ptr<sync::RudaRepository> m_repository;
    std::shared_ptr<const int> m_alive = std::make_shared<const int>(0);
};

} // namespace vumo::app
