#pragma once

#include "support/NotchApplication.h"

#include <gtest/gtest.h>

#include <chrono>

namespace vumo::test {

// Takes a peer that tests/harness/vumo-test-env started away from the program under test and brings
// it back, the way a crashed or upgraded service goes and returns: stop it, wait out the outage, start
// it again. The python3-dbusmock peers come and go with their DBusMock objects.
namespace peer {

// Where in the application's diagnostics log a peer's outage began and where the peer was back, and
// the pills presented or held in between and since.
class OutageWindow {
public:
    void begins() { m_begin = NotchApplication::logLines().size(); }
    void peerReturned() { m_return = NotchApplication::logLines().size(); }

    QStringList pillsDuringOutage() const;
    QStringList pillsSinceReturn() const;

    void expectNoPill() const;
    // After the change made on the peer's return, its pill (of `kind`) shows, no other pill comes with
    // it, and the application still runs.
    void expectTheChangeAloneShows(const QString& kind, NotchApplication& app) const;

private:
    qsizetype m_begin = 0;
    qsizetype m_return = 0;
};

// How long a peer stays away in the restart tests.
inline constexpr std::chrono::milliseconds outage{5000};

// Waits out `outage` with the test's event loop running.
void waitOutOutage();

// PulseAudio (--with=pulse): asks the server to quit and returns once it has gone; starts it again
// with the same null sinks and returns once it answers.
::testing::AssertionResult stopPulse();
::testing::AssertionResult startPulse();

// PostgreSQL (--with=postgres): a fast shutdown (its clients lose their sessions), and a start on the
// same data and sockets that returns once it answers.
::testing::AssertionResult stopPostgres();
::testing::AssertionResult startPostgres();

// The keyring (--with=keyring): gnome-keyring-daemon ends, and returns once it has; started again on
// the same keyrings, unlocked, it returns once it answers.
::testing::AssertionResult stopKeyring();
::testing::AssertionResult startKeyring();

// evolution-data-server (--with=eds): the source registry and the calendar factory, with the
// backends the factory runs, end, and return once they have. As on a desktop, the bus starts them
// again when a client asks for them in the meantime. Started again on the same sources (those the
// bus has not), they return once both answer.
::testing::AssertionResult stopEds();
::testing::AssertionResult startEds();

} // namespace peer
} // namespace vumo::test
