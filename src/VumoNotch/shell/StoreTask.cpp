/*
 * Takes the store from opening to a filled repository as a chain of callbacks, where the answer to
 * one step begins the next. Two answers come from the coordinator: one only logs the sync state,
 * the other reads the device name and goes on to import, build the repository, seed it and plan
 * the duplicate pass. A callback can come after the task is gone, so each holds a weak reference
 * to m_alive and checks it before touching a member. Import and duplicate removal use short-lived
 * contexts of their own over the coordinator's container, while m_repository keeps one for the
 * rest of the task's life.
 */
#include "VumoNotch/shell/StoreTask.h"

#include "VumoKit/settings/PreferencesDomain.h"
#include "VumoPlatform/device/DeviceName.h"
#include "VumoPlatform/diagnostics/DiagnosticsLog.h"
#include "VumoPlatform/runtime/Scheduler.h"
#include "VumoServices/shortcuts/ShortcutSeeder.h"
#include "VumoServices/shortcuts/ShortcutsService.h"
#include "VumoSync/coordinator/SyncCoordinator.h"
#include "VumoSync/dedupe/Deduplicator.h"
#include "VumoSync/legacy/JsonMigration.h"
#include "VumoSync/repository/RudaRepository.h"
#include "VumoSync/store/ModelContext.h"

#include <QSet>

namespace vumo::app {

namespace {

// A key without a value, or with a value that yields no bool, reads as false, so a first launch
// counts as not yet seeded.
bool flagSet(const kit::PreferencesDomain& defaults, std::string_view key) {
    const auto value = defaults.value(key);
    const bool* flag = value ? value->get<bool>() : nullptr;
    return flag != nullptr && *flag;
}

} // namespace

StoreTask::StoreTask(Environment environment) : m_environment(std::move(environment)) {}

StoreTask::~StoreTask() = default;

void StoreTask::start(bool syncEnabled) {
    m_environment.sync.start(
        syncEnabled,
        [this, alive = std::weak_ptr(m_alive)] {
            if (!alive.expired()) {
                syncStarted();
            }
        },
        [this, alive = std::weak_ptr(m_alive)] {
            if (!alive.expired()) {
                storeOpened();
            }
        });
}

void StoreTask::syncStarted() {
    const sync::SyncCoordinator& sync = m_environment.sync;
    QString line =
        QStringLiteral("sync: %1, localOnly=%2, accountError=%3")
            .arg(sync.summary(), sync.isLocalOnly() ? QStringLiteral("true") : QStringLiteral("false"),
                 sync.accountError().value_or(QStringLiteral("none")));
    // Why the cloud database was not used, such as an address it refused.
    if (sync.containerError() && sync.containerError() != sync.storeError()) {
        // Reached only when this text differs from the store error, so one failure behind both is
        // not written twice in the same line.
        line += QStringLiteral(", cloudError=") + *sync.containerError();
    }
    // A refused store is the reason nothing will be kept this run.
    if (sync.storeError()) {
        line += QStringLiteral(", storeError=") + *sync.storeError();
    }
    m_environment.log.write(line);
}

void StoreTask::storeOpened() {
    // Without a container the chain ends here: no repository is made, neither hook is called and
    // no duplicate pass is planned.
    if (!m_environment.sync.container()) {
        return;
    }
    m_environment.deviceName.read([this, alive = std::weak_ptr(m_alive)](QString name) {
        if (!alive.expired()) {
            deviceNamed(std::move(name));
        }
    });
}

void StoreTask::deviceNamed(QString deviceName) {
    const auto container = m_environment.sync.container();

    // The import finishes before the repository is built, and runs in a context that ends with
    // this method.
    sync::ModelContext importContext(container);
    sync::JSONMigration migration(m_environment.legacyFolder, deviceName, m_environment.defaults,
                                  m_environment.clock, &m_environment.log);
    const auto imported = migration.run(importContext, false);
    // A result that is not a summary, or an empty one, adds no line here, and the launch goes on
    // to the repository in both cases.
    if (const auto* summary = std::get_if<sync::JSONMigration::Summary>(&imported);
        summary && !summary->isEmpty()) {
        m_environment.log.write(QStringLiteral("migrated todos=%1 notes=%2 shortcuts=%3 total=%4")
                                    .arg(summary->todos)
                                    .arg(summary->notes)
                                    .arg(summary->shortcuts)
                                    .arg(summary->total()));
    }

    const QString& identity = m_environment.machineIdentity;
    m_repository = std::make_unique<sync::RudaRepository>(
        std::make_shared<sync::ModelContext>(container),
        identity.isEmpty() ? sync::DeviceIdentity(deviceName) : sync::DeviceIdentity(identity, deviceName),
        m_environment.clock, m_environment.notifications, &m_environment.log);
    m_repository->retrySavesWith(m_environment.scheduler);
    // The listener gets the repository before seeding is asked for. The later afterSeeding call
    // does not mean that the entries exist: seeding may still be waiting for the first fetch or
    // for the list of available shortcuts.
    if (onRepository) {
        onRepository(*m_repository);
    }
    seedShortcutsIfNeeded();
    if (afterSeeding) {
        afterSeeding();
    }
    // The delay counts from this point, not from launch, and does not wait for the fetch or the
    // seeding.
    m_environment.scheduler.scheduleOnce(deduplicationDelay, [this, alive = std::weak_ptr(m_alive)] {
        if (!alive.expired()) {
            removeDuplicates();
        }
    });
}

void StoreTask::seedShortcutsIfNeeded() {
    if (flagSet(m_environment.defaults, seededKey) || !m_repository) {
        return;
    }
    // A list synced from another device is never added to, so a computer joining one looks only once
    // the list has come down from the cloud database.
    m_environment.sync.afterFirstFetch([this, alive = std::weak_ptr(m_alive)] {
        if (alive.expired() || !m_repository) {
            return;
        }
        // The fetched rows are re-read on the next turn of the event loop; the decision needs them now.
        m_repository->refresh();
        // Entries already in the list count as seeded: the flag is stored without adding to them,
        // and later launches return at the first check.
        if (!m_repository->shortcuts().empty()) {
            m_environment.defaults.setValue(seededKey, true);
            return;
        }
        seedFromAvailable();
    });
}

void StoreTask::seedFromAvailable() {
    // The answer may come later, so the list is looked at again inside the callback. If two
    // entries have arrived in the meantime, the picked ones are dropped and only the flag is
    // stored.
    m_environment.shortcuts.available([this, alive = std::weak_ptr(m_alive)](QStringList available) {
        if (alive.expired()) {
            return;
        }
        const auto picked = services::ShortcutSeeder::seed(available, {});
        if (!m_repository || !m_repository->shortcuts().empty()) {
            m_environment.defaults.setValue(seededKey, true);
            return;
        }
        for (const kit::ShortcutEntry& entry : picked) {
            m_repository->addShortcut(QString::fromStdString(entry.shortcutName),
                                      QString::fromStdString(entry.symbol));
        }
        // Set however many were picked. With none picked the log says "seeded 0 shortcut(s)" and
        // the next launch does not try again.
        m_environment.defaults.setValue(seededKey, true);
        m_repository->reloadFromStore();
        m_environment.log.write(QStringLiteral("seeded %1 shortcut(s) from %2 available")
                                    .arg(picked.size())
                                    .arg(available.size()));
    });
}

// The rows are removed through a separate context, so the repository is refreshed afterwards to
// take in the change. When nothing was removed, it is left alone and nothing is logged.
void StoreTask::removeDuplicates() {
    const auto container = m_environment.sync.container();
    if (!container) {
        return;
    }
    sync::ModelContext context(container);
    const auto removed = sync::Deduplicator::run(context);
    const auto* summary = std::get_if<sync::Deduplicator::Summary>(&removed);
    if (!summary) {
        return;
    }
    const int total = summary->total();
    if (total > 0) {
        m_environment.log.write(QStringLiteral("deduped %1 duplicate row(s)").arg(total));
        if (m_repository) {
            m_repository->refresh();
        }
    }
}

} // namespace vumo::app
