/*
 * Runs the linked GoogleTest cases under a Qt application object, with or without widgets, on the
 * offscreen platform unless the environment names another.
 */
#ifdef VUMO_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

#include "support/TestReport.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>

int main(int argc, char** argv) {
    // Listing the tests runs without the test's peers, so without its display too.
    const bool listing = std::any_of(
        argv, argv + argc, [](const char* arg) { return std::strcmp(arg, "--gtest_list_tests") == 0; });
    // Comes first because InitGoogleMock removes the GoogleTest flags that this call looks for.
    vumo::testsupport::reportResultsToSharedFolder(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    if (listing || !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
