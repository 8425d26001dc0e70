#include "VumoNotch/shell/RecordsAssembly.h"

#include "VumoNotch/desk/RudaHub.h"
#include "VumoNotch/shell/AppCore.h"
#include "VumoPlatform/device/KeptMachineIdentity.h"
#include "VumoPlatform/runtime/MainThread.h"
#include "VumoSync/repository/RudaRepository.h"

#include <QSysInfo>

namespace vumo::app {

// Other devices' pushes are heard through the cloud database's LISTEN, which the coordinator's server
// opens; its outcome is what registering for remote notifications reports.
RecordsAssembly::RecordsAssembly(AppCore& core, QDBusConnection systemBus, RudaHub& hub)
    : deviceName(systemBus), syncBackend(QString::fromStdString(core.settings.cloudDatabaseURL()),
                                         containerID(), applicationName(), secrets, core.scheduler),
      sync(containerID(), syncBackend,
           sync::SyncCoordinator::Environment{core.defaults, core.scheduler, core.clock, &core.log, {}}),
      storeTask(StoreTask::Environment{
          sync, deviceName, core.defaults, core.clock, core.notifications, core.scheduler,
          hub.shortcutsService(), core.log, core.dataFolder,
          platform::keptMachineIdentity(core.dataFolder + QStringLiteral("/Vumo.device"),
                                        QSysInfo::machineUniqueId(), QSysInfo::machineHostName())}),
      m_core(core) {
    // A refused store is said where the user types, and nothing typed is taken.
    QObject::connect(&sync, &sync::SyncCoordinator::storeErrorChanged, &hub,
                     [this, &hub] { hub.setStoreProblem(sync.storeError().value_or(QString())); });
    QObject::connect(&sync, &sync::SyncCoordinator::pushChanged, &sync, [this] {
        const sync::PushRegistration& push = sync.push();
        if (push.state == sync::PushRegistration::State::registered) {
            m_core.log.write(QStringLiteral("push registered (listening for changes)"));
        } else if (push.state == sync::PushRegistration::State::failed) {
            m_core.log.write(QStringLiteral("push registration FAILED: ") + push.failure);
        }
    });
    // A new address is used from the next launch on; until then the account is checked again.
    cloudAddressWatch = core.settings.observeRevision(
        [this, address = core.settings.cloudDatabaseURL()](std::int64_t) mutable {
            if (m_core.settings.cloudDatabaseURL() != address) {
                address = m_core.settings.cloudDatabaseURL();
                sync.noteAccountChange();
            }
        });
    // The Desk's to-dos, note and Shortcuts entries come with the repository.
    storeTask.onRepository = [&hub](sync::RudaRepository& repository) { hub.setRepository(&repository); };
}

void RecordsAssembly::start(QObject& context) {
    platform::postTo(&context, [this] { storeTask.start(m_core.settings.syncEnabled()); });
}

} // namespace vumo::app
