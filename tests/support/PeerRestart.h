#pragma once

#include <gtest/gtest.h>

#include <chrono>

namespace vumo::test {

// Takes a peer that tests/harness/vumo-test-env started away from the program under test and brings
// it back, the way a crashed or upgraded service goes and returns: stop it, wait out the outage, start
// it again. The python3-dbusmock peers come and go with their DBusMock objects.
namespace peer {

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

} // namespace peer
} // namespace vumo::test
