// The VumoNotch executable opening its synced store: first with no cloud database configured, then
// against a private PostgreSQL whose password the user put into the private keyring with the
// README's `secret-tool` line. What it did is read from its diagnostics log.
#include "support/NotchApplication.h"
#include "support/RunTool.h"
#include "support/WaitUntil.h"
#include "support/X11Session.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using vumo::test::NotchApplication;
using vumo::test::waitUntil;

namespace {

const QString password = QStringLiteral("gose ✓ 9");

QString logText() {
    return NotchApplication::logText();
}

class ApplicationSync : public ::testing::Test {
protected:
    // Starts VumoNotch with `defaults` (JSON members) as its settings, and waits for its sync line.
    void launch(const QByteArray& defaults) {
        const auto before = logText().count("sync: ");
        ASSERT_TRUE(app.launch(defaults));
        ASSERT_TRUE(waitUntil([&] { return logText().count("sync: ") > before; }, 30000))
            << logText().toStdString() << app.output().toStdString();
    }

    void quit() { app.quit(); }

    vumo::test::X11Session session;
    NotchApplication app;
};

TEST_F(ApplicationSync, OpensTheStoreOnThisComputerAloneAndThenMirroredToTheConfiguredDatabase) {
    ASSERT_NO_FATAL_FAILURE(launch({}));
    EXPECT_TRUE(logText().contains("sync: Couldn't reach iCloud, localOnly=true, accountError=This copy was "
                                   "signed without the iCloud entitlement"))
        << logText().toStdString();
    EXPECT_TRUE(QFileInfo::exists(qEnvironmentVariable("XDG_DATA_HOME") + "/Vumo/Vumo.store"));
    quit();

    vumo::test::runToolOrFail("/usr/bin/psql",
                              {"-d", "postgres", "-qc",
                               QStringLiteral("CREATE ROLE vumo LOGIN PASSWORD '%1'").arg(password), "-c",
                               "CREATE DATABASE vumo OWNER vumo"});
    const QString socket = qEnvironmentVariable("VUMO_TEST_PG_SOCKETS").split(':').value(0);
    const QString url = QStringLiteral("postgresql:///vumo?host=%1&port=5432&user=vumo").arg(socket);
    // As the README tells the user, the password on standard input.
    QProcess store;
    store.start("/usr/bin/secret-tool", {"store", "--label=VumoNotch cloud database", "xdg:schema",
                                         "app.tolvane.notch.CloudDatabase", "url", url});
    ASSERT_TRUE(store.waitForStarted());
    store.write(password.toUtf8());
    store.closeWriteChannel();
    ASSERT_TRUE(store.waitForFinished(10000));
    ASSERT_EQ(store.exitCode(), 0) << store.readAllStandardError().toStdString();

    ASSERT_NO_FATAL_FAILURE(launch("\"cloudDatabaseURL\": \"" + url.toUtf8() + "\""));
    EXPECT_TRUE(logText().contains("sync: Synced, localOnly=false, accountError=none"))
        << logText().toStdString();
    EXPECT_TRUE(waitUntil([] { return logText().contains("push registered"); })) << logText().toStdString();
    EXPECT_FALSE(logText().contains(password));
}

} // namespace
