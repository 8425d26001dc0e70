#pragma once

#include "VumoKit/support/Signal.h"
#include "VumoNotch/shell/CloudSyncBackend.h"
#include "VumoNotch/shell/StoreTask.h"
#include "VumoPlatform/device/linux/HostnameDeviceName.h"
#include "VumoPlatform/secrets/linux/LibsecretSecretStore.h"
#include "VumoSync/coordinator/SyncCoordinator.h"

#include <QDBusConnection>
#include <QString>

namespace vumo::app {

struct AppCore;
class RudaHub;

// The synced records: the cloud account's password, the device's name, the sync coordinator and the
// task that opens the store and makes the repository. Made before the notch windows, which read the
// repository through the Desk's hub, so that it outlives them; started once the launch is done.
struct RecordsAssembly {
    // The cloud container the records sync through, and the name the application gives the server.
    static QString containerID() { return QStringLiteral("iCloud.app.tolvane.notch"); }
    static QString applicationName() { return QStringLiteral("VumoNotch"); }

    // `hub` gets the repository once it exists, and the store's problems.
    RecordsAssembly(AppCore& core, QDBusConnection systemBus, RudaHub& hub);
    RecordsAssembly(const RecordsAssembly&) = delete;
    RecordsAssembly& operator=(const RecordsAssembly&) = delete;

    // Opens the store in a task of its own on the main thread: the launch goes on, and the first
    // panels show, first.
    void start(QObject& context);

    platform::LibsecretSecretStore secrets;
    platform::HostnameDeviceName deviceName;
    CloudSyncBackend syncBackend;
    sync::SyncCoordinator sync;
    StoreTask storeTask;
    kit::Subscription cloudAddressWatch;

private:
    AppCore& m_core;
};

} // namespace vumo::app
