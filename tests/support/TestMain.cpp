// The main of test programs that need no Qt application.
#include "support/TestReport.h"

#include <gmock/gmock.h>

int main(int argc, char** argv) {
    vumo::testsupport::reportResultsToSharedFolder(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
