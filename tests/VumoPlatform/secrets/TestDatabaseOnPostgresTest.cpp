// The private PostgreSQL server that tests/harness/vumo-test-env starts for the cloud sync tests: its
// accounts work as a user's server's would, and one instance's socket folder can be taken offline.
#include "support/RunTool.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

using vumo::test::runTool;
using vumo::test::runToolOrFail;

const QString pgIsReady = QStringLiteral("/usr/lib/postgresql/15/bin/pg_isready");

// pg_isready's exit code: 0 accepting, 2 no response.
int ping(const QString& socketFolder) {
    return runTool(pgIsReady, {QStringLiteral("-q"), QStringLiteral("-h"), socketFolder}).exitCode;
}

// `select current_user` as `role` through `socketFolder`; the password, when there is one, from the
// environment, as a client would give it.
vumo::test::ToolResult whoAmI(const QString& socketFolder, const QString& role, const QString& password) {
    QStringList arguments;
    if (!password.isNull()) {
        arguments << QStringLiteral("PGPASSWORD=") + password;
    }
    arguments << QStringLiteral("/usr/bin/psql") << QStringLiteral("-w") << QStringLiteral("-h")
              << socketFolder << QStringLiteral("-U") << role << QStringLiteral("-d")
              << QStringLiteral("vumo") << QStringLiteral("-Atc") << QStringLiteral("select current_user");
    return runTool(QStringLiteral("/usr/bin/env"), arguments);
}

TEST(TestDatabaseOnPostgres, EverySocketAnswersAndRolesNeedTheirPassword) {
    const QString sockets = qEnvironmentVariable("VUMO_TEST_PG_SOCKETS");
    const QStringList instanceFolders = sockets.split(QLatin1Char(':'));
    ASSERT_EQ(instanceFolders.size(), 2) << sockets.toStdString();
    for (const QString& folder : QStringList{qEnvironmentVariable("PGHOST")} + instanceFolders) {
        EXPECT_EQ(ping(folder), 0) << folder.toStdString();
    }

    // The administrator needs no password.
    runToolOrFail(QStringLiteral("/usr/bin/psql"),
                  {QStringLiteral("-d"), QStringLiteral("postgres"), QStringLiteral("-qc"),
                   QStringLiteral("CREATE ROLE vumo LOGIN PASSWORD 'hunter2 ✓'"), QStringLiteral("-c"),
                   QStringLiteral("CREATE DATABASE vumo OWNER vumo")});
    const QString instance = instanceFolders.first();
    const auto right = whoAmI(instance, QStringLiteral("vumo"), QStringLiteral("hunter2 ✓"));
    EXPECT_TRUE(right.succeeded()) << right.errors.toStdString();
    EXPECT_EQ(right.output.trimmed(), QStringLiteral("vumo"));

    const auto wrong = whoAmI(instance, QStringLiteral("vumo"), QStringLiteral("hunter3"));
    EXPECT_NE(wrong.exitCode, 0);
    EXPECT_TRUE(wrong.errors.contains(QStringLiteral("password authentication failed")))
        << wrong.errors.toStdString();
    const auto none = whoAmI(instance, QStringLiteral("vumo"), QString());
    EXPECT_NE(none.exitCode, 0);
    EXPECT_TRUE(none.errors.contains(QStringLiteral("no password supplied"))) << none.errors.toStdString();
}

TEST(TestDatabaseOnPostgres, RenamingAnInstanceSocketFolderTakesOnlyThatInstanceOffline) {
    const QStringList instanceFolders = qEnvironmentVariable("VUMO_TEST_PG_SOCKETS").split(QLatin1Char(':'));
    ASSERT_EQ(instanceFolders.size(), 2);
    const QString first = instanceFolders.at(0);
    const QString offline = first + QStringLiteral(".off");
    ASSERT_EQ(qEnvironmentVariable("VUMO_TEST_PG_DIR") + QStringLiteral("/s1"), first);

    ASSERT_TRUE(QDir().rename(first, offline));
    EXPECT_EQ(ping(first), 2);
    EXPECT_EQ(ping(instanceFolders.at(1)), 0);
    EXPECT_EQ(ping(qEnvironmentVariable("PGHOST")), 0);

    // The listening socket belongs to the folder's inode, so it answers again as soon as it is back.
    ASSERT_TRUE(QDir().rename(offline, first));
    EXPECT_EQ(ping(first), 0);
}

} // namespace
