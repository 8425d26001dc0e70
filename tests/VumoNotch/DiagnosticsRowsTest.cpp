/*
 * Checks the functions that turn service states, screen geometry and the os-release files into the
 * words of a diagnostics report. They are called directly with plain values, or with a temporary
 * root folder for the system name, so no service has to run. Most checks are tables in which each
 * case starts from fresh input.
 */
#include "VumoNotch/shell/diagnostics/DiagnosticsRows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace vumo;
using app::DiagnosticsServiceStates;
using services::BluetoothService;
using services::BrightnessState;
using services::CalendarAccess;

namespace {

// Returns the value of the first row with this label. A missing label fails the test and gives an
// empty text, so the remaining cases still run.
std::string valueOf(const std::vector<services::DiagnosticsReport::Row>& rows, const std::string& label) {
    for (const auto& [l, value] : rows) {
        if (l == label) {
            return value;
        }
    }
    ADD_FAILURE() << "no row " << label;
    return {};
}

} // namespace

TEST(DiagnosticsRows, ServiceRowsComeInTheReportsOrder) {
    // Default states, so a row must be present even when nothing is known about its service.
    const auto rows = app::diagnosticsServiceRows({});
    std::vector<std::string> labels;
    for (const auto& row : rows) {
        labels.push_back(row.first);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"Media adapter", "HUD suppression", "Brightness", "Bluetooth",
                                                "Calendar", "Push", "Keep awake", "Updates"}));
}

TEST(DiagnosticsRows, EachServiceRowWordsItsState) {
    // `set` changes a default state before the rows are made; an empty one checks the wording of
    // the default itself.
    struct Case {
        const char* label;
        std::function<void(DiagnosticsServiceStates&)> set;
        const char* expected;
    };
    // Several states may share one wording: both brightness sources read "available", and a
    // Bluetooth start that still needs permission reads "not running", whereas a denied one is
    // named. A failed push carries its reason in quotes.
    const std::vector<Case> cases{
        {"Media adapter", [](auto&) {}, "app-specific"},
        {"Media adapter", [](auto& s) { s.universalNowPlaying = true; }, "universal"},
        {"HUD suppression", [](auto&) {}, "unavailable"},
        {"HUD suppression", [](auto& s) { s.accessibilityTrusted = true; }, "active"},
        {"Brightness", [](auto&) {}, "unavailable"},
        {"Brightness", [](auto& s) { s.brightness = BrightnessState::Source::displayServices; }, "available"},
        {"Brightness", [](auto& s) { s.brightness = BrightnessState::Source::ioKit; }, "available"},
        {"Bluetooth", [](auto& s) { s.bluetooth = BluetoothService::StartResult::started; }, "started"},
        {"Bluetooth", [](auto& s) { s.bluetooth = BluetoothService::StartResult::needsPermission; },
         "not running"},
        {"Bluetooth", [](auto& s) { s.bluetooth = BluetoothService::StartResult::denied; }, "denied"},
        {"Calendar", [](auto& s) { s.calendar = CalendarAccess::granted; }, "granted"},
        {"Calendar", [](auto& s) { s.calendar = CalendarAccess::writeOnly; }, "writeOnly"},
        {"Calendar", [](auto& s) { s.calendar = CalendarAccess::restricted; }, "restricted"},
        {"Push", [](auto&) {}, "pending"},
        {"Push", [](auto& s) { s.push = sync::PushRegistration::registered(); }, "registered"},
        {"Push", [](auto& s) { s.push = sync::PushRegistration::failed(QStringLiteral("no route to host")); },
         "failed(\"no route to host\")"},
        {"Keep awake", [](auto&) {}, "off"},
        {"Keep awake", [](auto& s) { s.keepingAwake = true; }, "on"},
    };
    for (const auto& c : cases) {
        // New for each case, so one case's setting cannot reach the next.
        DiagnosticsServiceStates states;
        c.set(states);
        EXPECT_EQ(valueOf(app::diagnosticsServiceRows(states), c.label), c.expected)
            << c.label << " / " << c.expected;
    }
}

// Sizes are cut, not rounded: 200.9 gives 200 and 1919.99 gives 1919. Without a hardware notch the
// given 180 by 32 is left out and the words "none (synthetic)" take its place.
TEST(DiagnosticsRows, ScreensTruncateTheirSizesAndNameASyntheticNotch) {
    struct Case {
        std::uint32_t id;
        kit::Size frame;
        bool hardwareNotch;
        kit::Size notch;
        services::DiagnosticsReport::Screen expected;
    };
    // Converting NaN to an integer is undefined in C++, so it has to be caught first; it and the
    // negative height must both read 0.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The second id is the largest 32-bit unsigned value, which would print as -1 if it passed
    // through a signed int.
    const std::vector<Case> cases{
        {1, {1512, 982}, true, {200.9, 32.5}, {"Display 1", "1512×982", "200×32"}},
        {4294967295u,
         {1919.99, 1080.4},
         false,
         {180, 32},
         {"Display 4294967295", "1919×1080", "none (synthetic)"}},
        {7, {nan, -3}, true, {0.2, 12}, {"Display 7", "0×0", "0×12"}},
    };
    for (const auto& c : cases) {
        services::NotchGeometry geometry;
        geometry.displayID = c.id;
        // An origin away from zero, which must not enter the size.
        geometry.screenFrame = {{-1512, 40}, c.frame};
        geometry.hasHardwareNotch = c.hardwareNotch;
        geometry.notchSize = c.notch;
        const auto screen = app::diagnosticsScreen(geometry);
        EXPECT_EQ(screen.name, c.expected.name);
        EXPECT_EQ(screen.size, c.expected.size) << c.expected.name;
        EXPECT_EQ(screen.notch, c.expected.notch) << c.expected.name;
    }
}

// The first file that exists decides: etc/os-release without the key gives "Linux" even though
// usr/lib/os-release has a name. An empty name falls back in the same way.
TEST(DiagnosticsRows, TheSystemNameComesFromOsRelease) {
    struct Case {
        const char* name;
        const char* etc; // nullptr: no such file
        const char* usrLib;
        const char* expected;
    };
    // Double quotes resolve backslash escapes, so \" becomes " and \$ becomes $, while single
    // quotes keep the backslash. Blanks and a carriage return after the closing quote are dropped.
    const std::vector<Case> cases{
        {"quoted", "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n",
         nullptr, "Debian GNU/Linux 12 (bookworm)"},
        {"single quotes keep backslashes", "PRETTY_NAME='Arch \\Linux'\n", nullptr, "Arch \\Linux"},
        {"escapes and spaces", "  # comment\nPRETTY_NAME=\"Fedora \\\"Forty\\\" \\$x\"  \r\n", nullptr,
         "Fedora \"Forty\" $x"},
        {"bare value", "PRETTY_NAME=Gentoo\n", nullptr, "Gentoo"},
        {"etc wins over usr/lib", "PRETTY_NAME=\"From etc\"\n", "PRETTY_NAME=\"From usr\"\n", "From etc"},
        {"usr/lib when etc is missing", nullptr, "PRETTY_NAME=\"Ubuntu 24.04 LTS\"\n", "Ubuntu 24.04 LTS"},
        {"etc without the key", "ID=alpine\n", "PRETTY_NAME=\"From usr\"\n", "Linux"},
        {"empty name", "PRETTY_NAME=\"\"\n", nullptr, "Linux"},
        {"neither file", nullptr, nullptr, "Linux"},
    };
    for (const auto& c : cases) {
        // A new root for each case, so no file of an earlier case is found.
        QTemporaryDir root;
        // Null leaves the file out altogether, which differs from a file without the key. The file
        // is closed when the lambda returns, so its text is on disk before the name is read.
        const auto put = [&](const char* relative, const char* text) {
            if (text == nullptr) {
                return;
            }
            const QString path = root.filePath(QString::fromUtf8(relative));
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            // A failed assertion leaves this lambda, not the test.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text);
        };
        put("etc/os-release", c.etc);
        put("usr/lib/os-release", c.usrLib);
        EXPECT_EQ(app::operatingSystemName(root.path().toStdString()), c.expected) << c.name;
    }
}
