// The VumoNotch executable mirroring its store to a private PostgreSQL while the server, or the keyring
// that holds its password, goes away for a few seconds and comes back: it keeps running, shows no pill
// for the outage, and a to-do a second computer adds after the return reaches its store file (read
// with the sqlite3 tool).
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

class PeerRestartOnPostgres : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(cloud::makeDatabase(QStringLiteral("todo-5120-geheim")));
        ASSERT_TRUE(app.launch(R"("cloudDatabaseURL": ")" + cloud::urlFor(0).toUtf8() + "\""));
        ASSERT_TRUE(waitUntil([] { return NotchApplication::logged("push registered"); }, cloud::syncMs))
            << NotchApplication::logText().toStdString();
        ASSERT_NO_FATAL_FAILURE(other.start());
        ASSERT_TRUE(waitUntil([&] { return other.hears(); }, cloud::syncMs));
        outage.begins();
    }

    // The second computer's to-do reaches the application's store; no pill showed from the outage's
    // beginning until then, and the application still runs.
    void expectTheNextToDoArrivesAlone() {
        other.repository().addTodo(QStringLiteral("Water the plants"));
        EXPECT_TRUE(waitUntil([] { return storedTodos().contains("Water the plants"); }, cloud::syncMs))
            << storedTodos().toStdString() << "\n"
            << NotchApplication::logText().toStdString();
        outage.peerReturned();
        outage.expectNoPill();
        EXPECT_EQ(app.process().state(), QProcess::Running) << app.output().toStdString();
    }

    NotchApplication app;
    vumo::test::SecondComputer other;
    peer::OutageWindow outage;
};

TEST_F(PeerRestartOnPostgres, TheServerAwayForAWhileShowsNothingAndASecondComputersToDoArrivesAfter) {
    ASSERT_TRUE(peer::stopPostgres());
    peer::waitOutOutage();
    ASSERT_TRUE(peer::startPostgres());
    expectTheNextToDoArrivesAlone();
}

TEST_F(PeerRestartOnPostgres, TheKeyringAwayForAWhileShowsNothingAndThePasswordIsReadAgainAfter) {
    ASSERT_TRUE(peer::stopKeyring());
    peer::waitOutOutage();
    ASSERT_TRUE(peer::startKeyring());
    // The sessions the password opened outlive the keyring: a restart of the server makes both
    // computers sign in again, with the password from the keyring that came back.
    ASSERT_TRUE(peer::stopPostgres());
    ASSERT_TRUE(peer::startPostgres());
    expectTheNextToDoArrivesAlone();
}

} // namespace
