#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace vumo::testsupport {

// Every test process writes its results to the folder VUMO_TEST_REPORTS names, one file per process,
// so that a run that groups many cases into one process still counts and names each case
// (tests/harness/vumo-test-summary). Listing the tests writes nothing. Call before InitGoogleTest.
inline void reportResultsToSharedFolder(int argc, char** argv) {
    const char* folder = std::getenv("VUMO_TEST_REPORTS");
    if (folder == nullptr || *folder == '\0') {
        return;
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) {
            return;
        }
    }
    const char* slash = std::strrchr(argv[0], '/');
    const std::string program = slash != nullptr ? slash + 1 : argv[0];
    GTEST_FLAG_SET(output,
                   "xml:" + std::string(folder) + "/" + program + "-" + std::to_string(getpid()) + ".xml");
}

} // namespace vumo::testsupport
