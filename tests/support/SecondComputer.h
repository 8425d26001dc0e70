#pragma once

#include "VumoNotch/shell/CloudSyncBackend.h"

#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"
#include "VumoKit/support/ClockSource.h"
#include "VumoKit/support/NotificationCenter.h"
#include "VumoPlatform/diagnostics/DiagnosticsLog.h"
#include "VumoPlatform/runtime/QtScheduler.h"
#include "VumoPlatform/secrets/linux/LibsecretSecretStore.h"
#include "VumoSync/coordinator/SyncCoordinator.h"
#include "VumoSync/repository/RudaRepository.h"
#include "VumoSync/store/ModelContext.h"
#include "support/RunTool.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace vumo::test {

// The application's cloud database in vumo-test-env's PostgreSQL (--with=postgres,keyring): the
// database `vumo` owned by the role `vumo`, reached by the instance's own socket folder.
namespace cloud {

inline const QString container = QStringLiteral("iCloud.app.tolvane.notch");
// Waits that include connecting to the database and hearing its announcements.
constexpr int syncMs = 60000;

inline QString urlFor(int instance) {
    const QString socket =
        qEnvironmentVariable("VUMO_TEST_PG_SOCKETS").split(QLatin1Char(':')).value(instance);
    return QStringLiteral("postgresql:///vumo?host=%1&port=5432&user=vumo").arg(socket);
}

// Makes the role and its database, and puts its password in the keyring for both instances'
// addresses, as the README tells the user for this computer's.
inline void makeDatabase(const QString& password) {
    runToolOrFail("/usr/bin/psql", {"-d", "postgres", "-qc",
                                    QStringLiteral("CREATE ROLE vumo LOGIN PASSWORD '%1'").arg(password),
                                    "-c", "CREATE DATABASE vumo OWNER vumo"});
    for (int instance : {0, 1}) {
        QProcess store;
        store.start("/usr/bin/secret-tool", {"store", "--label=VumoNotch cloud database", "xdg:schema",
                                             "app.tolvane.notch.CloudDatabase", "url", urlFor(instance)});
        ASSERT_TRUE(store.waitForStarted());
        store.write(password.toUtf8());
        store.closeWriteChannel();
        ASSERT_TRUE(store.waitForFinished(10000));
        ASSERT_EQ(store.exitCode(), 0) << store.readAllStandardError().toStdString();
    }
}

} // namespace cloud

// A second computer beside the application under test: its own data folder, defaults and store,
// mirrored to the same cloud database through the second instance's address; its device is "Beta".
class SecondComputer {
public:
    SecondComputer()
        : m_log([] { return true; }, [this] { return std::optional(m_folder.path()); }),
          m_backend(cloud::urlFor(1), cloud::container, QStringLiteral("vumo-other-computer"), m_secrets,
                    m_scheduler),
          m_coordinator(cloud::container, m_backend,
                        {m_defaults, m_scheduler, m_clock, &m_log, m_folder.path()}) {}
    ~SecondComputer() {
        m_repository.reset();
        m_coordinator.stop();
    }

    void start() {
        bool started = false;
        m_coordinator.start(true, [&] { started = true; });
        ASSERT_TRUE(waitUntil([&] { return started; }, cloud::syncMs));
        ASSERT_NE(m_coordinator.container(), nullptr);
        m_repository = std::make_unique<sync::RudaRepository>(
            std::make_shared<sync::ModelContext>(m_coordinator.container()), QStringLiteral("Beta"), m_clock,
            m_notifications, &m_log);
    }
    bool hears() const { return m_coordinator.push() == sync::PushRegistration::registered(); }
    sync::RudaRepository& repository() { return *m_repository; }

private:
    static void deliverOnEventLoop(std::function<void()> action) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(action), Qt::QueuedConnection);
    }

    QTemporaryDir m_folder;
    kit::InMemoryPreferencesDomain m_defaults;
    kit::SystemClock m_clock;
    kit::NotificationCenter m_notifications{deliverOnEventLoop};
    platform::QtScheduler m_scheduler;
    platform::LibsecretSecretStore m_secrets;
    platform::DiagnosticsLog m_log;
    app::CloudSyncBackend m_backend;
    sync::SyncCoordinator m_coordinator;
    std::unique_ptr<sync::RudaRepository> m_repository;
};

} // namespace vumo::test
