/*
 * Builds a diagnostics report from fixed facts and compares its formatted text with stored golden
 * files, once sandboxed with screens and log lines and once direct without them. The facts helper
 * supplies what both cases share, and golden loads the expected text.
 */
#include "VumoServices/diagnostics/DiagnosticsReport.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

using vumo::kit::Date;
using vumo::services::BuildProfile;
using vumo::services::DiagnosticsReport;

namespace {

// Needs VUMO_SOURCE_DIR to point at the source tree. A file that can't be opened is recorded as a
// failure here, so the test fails whatever the comparison with the empty text gives.
std::string golden(const char* name) {
    QFile file(qEnvironmentVariable("VUMO_SOURCE_DIR") + "/tests/fixtures/diagnostics/" + name);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing golden file " << name;
        return {};
    }
    return file.readAll().toStdString();
}

DiagnosticsReport::Facts facts(bool sandboxed) {
    DiagnosticsReport::Facts f;
    f.version = "2.3.1";
    f.build = "417";
    f.osVersion = "Debian GNU/Linux 12 (bookworm)";
    f.model = "ThinkPad X1 Carbon Gen 11";
    f.profile = BuildProfile(sandboxed);
    // The accented name also checks that text outside ASCII reaches the report unchanged.
    f.permissions = {{"Input monitoring", "granted"}, {"Caméra", "no camera"}, {"Bluetooth", "denied"}};
    f.services = {{"Audio", "running"}, {"Event tap", "needs permission"}};
    f.syncSummary = "local only";
    f.widgetCount = 6;
    f.trayCount = 3;
    f.clipCount = 40;
    f.todoCount = 0;
    // A fraction of a second is dropped from the stamp.
    f.generatedAt = Date::fromSecondsSince1970(1'800'000'000.75);
    return f;
}

} // namespace

TEST(DiagnosticsReport, SandboxedEditionMatchesItsGoldenText) {
    auto f = facts(true);
    f.screens = {{"eDP-1", "1512 × 982", "188 × 32"}, {"HDMI-A-1", "1920 × 1080", "200 × 12"}};
    f.logTail = {"08:00:01.123  focus on", "08:00:02.456  keep-awake started"};
    const auto report = DiagnosticsReport::make(f);
    // This must be an assertion that stops the test, because back() below is undefined on an empty
    // list.
    ASSERT_EQ(report.sections().size(), 7u);
    EXPECT_EQ(report.sections().back().rows.size(), 5u);
    EXPECT_EQ(report.formatted(), golden("report-sandboxed.txt"));
}

TEST(DiagnosticsReport, DirectEditionWithoutScreensOrLogMatchesItsGoldenText) {
    const auto report = DiagnosticsReport::make(facts(false));
    EXPECT_EQ(report.sections().size(), 6u);
    EXPECT_EQ(report.formatted(), golden("report-direct.txt"));
}
