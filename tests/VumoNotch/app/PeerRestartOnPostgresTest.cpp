// The VumoNotch executable mirroring its store to a private PostgreSQL while the server goes away for
// a few seconds and comes back: it keeps running, shows no pill for the outage, and a to-do a second
// computer adds after the server's return reaches its store file (read with the sqlite3 tool).
#include "support/NotchApplication.h"
#include "support/PeerRestart.h"
#include "support/RunTool.h"
#include "support/SecondComputer.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

namespace peer = vumo::test::peer;
namespace cloud = vumo::test::cloud;
using vumo::test::NotchApplication;
using vumo::test::waitUntil;

namespace {

QString storedTodos() {
    const QString store = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Vumo/Vumo.store");
    return vumo::test::runTool("/usr/bin/sqlite3", {store, "SELECT title FROM SyncedTodo ORDER BY title"})
        .output.trimmed();
}

TEST(PeerRestartOnPostgres, TheServerAwayForAWhileShowsNothingAndASecondComputersToDoArrivesAfter) {
    ASSERT_NO_FATAL_FAILURE(cloud::makeDatabase(QStringLiteral("todo-5120-geheim")));
    NotchApplication app;
    ASSERT_TRUE(app.launch(R"("cloudDatabaseURL": ")" + cloud::urlFor(0).toUtf8() + "\""));
    ASSERT_TRUE(waitUntil([] { return NotchApplication::logged("push registered"); }, cloud::syncMs))
        << NotchApplication::logText().toStdString();
    vumo::test::SecondComputer other;
    ASSERT_NO_FATAL_FAILURE(other.start());
    ASSERT_TRUE(waitUntil([&] { return other.hears(); }, cloud::syncMs));

    const auto outage = NotchApplication::logLines().size();
    ASSERT_TRUE(peer::stopPostgres());
    peer::waitOutOutage();
    ASSERT_TRUE(peer::startPostgres());

    other.repository().addTodo(QStringLiteral("Water the plants"));
    EXPECT_TRUE(waitUntil([] { return storedTodos().contains("Water the plants"); }, cloud::syncMs))
        << storedTodos().toStdString() << "\n"
        << NotchApplication::logText().toStdString();
    const QStringList pills = NotchApplication::logLines().mid(outage).filter(QStringLiteral(" emit "));
    EXPECT_TRUE(pills.isEmpty()) << pills.join('\n').toStdString();
    EXPECT_EQ(app.process().state(), QProcess::Running) << app.output().toStdString();
}

} // namespace
