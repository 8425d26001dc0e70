// The VumoNotch executable opening its synced store: first with no cloud database configured, then
// against a private PostgreSQL whose password the user put into the private keyring with the
// README's `secret-tool` line, and beside a system bus that never answers. What it did is read from its
// diagnostics log.
#include "support/NotchApplication.h"
#include "support/RunTool.h"
#include "support/WaitUntil.h"
#include "support/X11Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>

using vumo::test::NotchApplication;
using vumo::test::waitUntil;

namespace {

const QString password = QStringLiteral("gose ✓ 9");

QString logText() {
    return NotchApplication::logText();
}

QString storePath() {
    return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Vumo/Vumo.store");
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether the kernel's lock table shows a lock of process `pid` on the file at `path`. SQLite keeps a
// shared lock on the store for as long as its connection lives; without it, another program's reader
// believes itself the last one and deletes the live write-ahead log.
bool holdsLock(qint64 pid, const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return false;
    }
    const QString inode = QStringLiteral(":%1").arg(info.st_ino);
    // "1: POSIX  ADVISORY  READ 1234 08:01:5678 1073741826 1073742335"
    for (const QString& line : QString::fromLatin1(contents(QStringLiteral("/proc/locks"))).split('\n')) {
        const QStringList fields = line.split(' ', Qt::SkipEmptyParts);
        if (fields.size() >= 6 && fields[4] == QString::number(pid) && fields[5].endsWith(inode)) {
            return true;
        }
    }
    return false;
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
    EXPECT_TRUE(logText().contains("sync: No cloud database is set up, localOnly=true, "
                                   "accountError=No cloud database is configured"))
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

TEST_F(ApplicationSync, KeepsItsStoreLockedWhileAnotherProgramReadsIt) {
    ASSERT_NO_FATAL_FAILURE(launch({}));
    quit();
    // The next launch opens the store an earlier one made, with nothing configured.
    ASSERT_NO_FATAL_FAILURE(launch({}));
    const qint64 pid = app.process().processId();
    EXPECT_TRUE(holdsLock(pid, storePath())) << contents(QStringLiteral("/proc/locks")).toStdString();
    vumo::test::runToolOrFail("/usr/bin/sqlite3", {storePath(), "SELECT count(*) FROM SyncedTodo;"});
    EXPECT_TRUE(QFileInfo::exists(storePath() + QStringLiteral("-wal"))) << "the live log is still there";
    EXPECT_TRUE(holdsLock(pid, storePath()));
}

TEST_F(ApplicationSync, StartsWithItsStoreAndEndsOnSigtermWhileTheSystemBusNeverAnswers) {
    // A socket that accepts every connection and never says a word, as a stopped bus daemon's does.
    const QString socket =
        QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(QStringLiteral("silent-bus"));
    QFile::remove(socket);
    QProcess silentBus;
    silentBus.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"),
                                                         QStringLiteral("import socket, sys\n"
                                                                        "s = socket.socket(socket.AF_UNIX)\n"
                                                                        "s.bind(sys.argv[1])\n"
                                                                        "s.listen(64)\n"
                                                                        "print('listening', flush=True)\n"
                                                                        "held = []\n"
                                                                        "while True:\n"
                                                                        "    held.append(s.accept())\n"),
                                                         socket});
    ASSERT_TRUE(silentBus.waitForReadyRead(10000)) << silentBus.readAllStandardError().toStdString();

    QProcessEnvironment environment;
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QStringLiteral("unix:path=") + socket);
    const auto before = logText().count("sync: ");
    ASSERT_TRUE(app.launch({}, environment));
    EXPECT_TRUE(waitUntil([&] { return logText().count("sync: ") > before; }, 30000))
        << logText().toStdString();

    app.process().terminate();
    EXPECT_TRUE(waitUntil([&] { return app.process().state() == QProcess::NotRunning; }))
        << "SIGTERM was not honoured";
    EXPECT_EQ(app.process().exitStatus(), QProcess::NormalExit);
    silentBus.kill();
    silentBus.waitForFinished();
}

TEST_F(ApplicationSync, RefusesAFileThatIsNoStoreSaysWhyAndLeavesItAlone) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(storePath()).path()));
    QFile file(storePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("notes\n");
    file.close();

    ASSERT_NO_FATAL_FAILURE(launch({}));
    EXPECT_TRUE(
        logText().contains(QStringLiteral("storeError=“%1” is not a Vumo record store.").arg(storePath())))
        << logText().toStdString();
    quit();
    EXPECT_EQ(contents(storePath()), "notes\n");
    EXPECT_FALSE(QFileInfo::exists(storePath() + QStringLiteral("-wal")));
    EXPECT_FALSE(QFileInfo::exists(storePath() + QStringLiteral("-shm")));
}

} // namespace
