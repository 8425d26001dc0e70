/*
 * Feeds the focus service from fixture files and a fake Do Not Disturb source, then compares the
 * states it publishes. start() begins observing and publishes the current state; after that each
 * source.post() makes the service look again and publish once more. drain() takes what has
 * gathered in the stream, which keeps two states at most, so several tests drain first to drop
 * what start() published. Readable files decide the state; without them the source's switch does.
 */
#include "VumoServices/focus/FocusService.h"

#include "VumoPlatform/focus/fake/FakeDoNotDisturbSource.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

using vumo::platform::FakeDoNotDisturbSource;
using vumo::services::FocusModeState;
using vumo::services::FocusService;

namespace {

// Needs VUMO_SOURCE_DIR to be set to the root of the source tree when the tests run.
QString fixture(const QString& name) {
    return qEnvironmentVariable("VUMO_SOURCE_DIR") + "/tests/fixtures/focus/" + name;
}

// A Focus folder whose files the test swaps, as the system rewrites them.
struct FocusFolder {
    QTemporaryDir dir;

    // Returns void because ASSERT_TRUE can only be used in such a function; a failure leaves this
    // helper, not the test that called it.
    void use(const QString& name) {
        for (const char* file : {"Assertions.json", "ModeConfigurations.json"}) {
            // QFile::copy does not overwrite, so the earlier fixture's file has to go first.
            QFile::remove(dir.filePath(file));
            ASSERT_TRUE(QFile::copy(fixture(name) + "/" + file, dir.filePath(file))) << file;
        }
    }
    std::filesystem::path path() const { return dir.path().toStdString(); }
};

FocusModeState state(bool active, std::optional<std::string> name = std::nullopt,
                     std::string symbol = FocusModeState::defaultSymbol) {
    return {active, std::move(name), std::move(symbol)};
}

} // namespace

// Malformed files and a mode the configuration does not know both read as off, not as an error,
// and the service still reports a rich identity. A mode without a symbol gets the default one. One
// start gives exactly one state.
TEST(FocusService, ReadsTheActiveModeFromTheFocusFiles) {
    const std::vector<std::pair<QString, FocusModeState>> rows{
        {"active", state(true, "Work", "briefcase.fill")},
        {"no-symbol", state(true, "Reading")},
        {"inactive", state(false)},
        {"malformed", state(false)},
        {"unknown-mode", state(false)},
    };
    for (const auto& [name, expected] : rows) {
        SCOPED_TRACE(name.toStdString());
        FakeDoNotDisturbSource source;
        FocusService service(source, fixture(name).toStdString());
        service.start();
        EXPECT_TRUE(service.hasRichIdentity());
        EXPECT_EQ(service.states().drain(), std::vector<FocusModeState>{expected});
    }
}

// Four states are published: Work on at the start, then off, off again for the unknown mode, and
// Reading on. Two survive in the stream: the second "off", which still carries Work and its
// briefcase, and Reading with the default symbol. Reading comes out as on although the switch says
// off.
TEST(FocusService, TurningOffKeepsTheLastNameAndSymbol) {
    FocusFolder folder;
    folder.use("active");
    FakeDoNotDisturbSource source;
    FocusService service(source, folder.path());
    service.start();
    source.enabled = false; // the files decide while they can be read
    folder.use("inactive");
    source.post();
    folder.use("unknown-mode");
    source.post();
    folder.use("no-symbol");
    source.post();
    EXPECT_EQ(service.states().drain(),
              (std::vector<FocusModeState>{state(false, "Work", "briefcase.fill"), state(true, "Reading")}))
        << "the stream keeps the newest two";
    EXPECT_EQ(service.states().capacity(), 2u);
}

TEST(FocusService, WithoutFocusFilesTheDesktopSwitchTellsOnAndOff) {
    FakeDoNotDisturbSource source;
    // The folder does not exist, so the service has no names or symbols to offer and publishes on
    // or off with the default symbol.
    FocusService service(source, "/nonexistent/Library/DoNotDisturb/DB");
    service.start();
    EXPECT_FALSE(service.hasRichIdentity());
    EXPECT_EQ(service.states().drain(), std::vector<FocusModeState>{state(false)}) << "no switch: unchanged";

    source.enabled = true;
    source.post();
    EXPECT_EQ(service.states().drain(), std::vector<FocusModeState>{state(true)});
    source.enabled = false;
    source.post();
    EXPECT_EQ(service.states().drain(), std::vector<FocusModeState>{state(false)});
}

TEST(FocusService, FilterIdentityGoesOnTopOfTheState) {
    FakeDoNotDisturbSource source;
    FocusService service(source, fixture("active").toStdString());
    service.start();
    service.states().drain();

    // The two arguments treat null differently: the second call clears the name, but the symbol
    // from the first call stays. Whether focus is on still comes from the files.
    service.applyFilterIdentity("Deep Work", "brain.head.profile");
    service.applyFilterIdentity(std::nullopt, std::nullopt);
    EXPECT_EQ(service.states().drain(),
              (std::vector<FocusModeState>{state(true, "Deep Work", "brain.head.profile"),
                                           state(true, std::nullopt, "brain.head.profile")}));
    // With no name, the text shown falls back to "Focus".
    EXPECT_EQ(state(true).displayName(), "Focus");
}

TEST(FocusService, StartingTwiceObservesOnceAndStopEndsObserving) {
    FakeDoNotDisturbSource source;
    FocusService service(source, fixture("inactive").toStdString());
    service.start();
    service.start();
    EXPECT_EQ(source.observerCount(), 1u);
    // Drops what the two starts published, so that the count below is due to the one post.
    service.states().drain();
    source.post();
    EXPECT_EQ(service.states().drain().size(), 1u) << "one publication per notification";

    service.stop();
    EXPECT_EQ(source.observerCount(), 0u);
    source.post();
    EXPECT_TRUE(service.states().drain().empty());
}

TEST(FocusService, APipeInPlaceOfAFocusFileIsNotReadAndNothingWaitsForIt) {
    QTemporaryDir dir;
    for (const char* file : {"Assertions.json", "ModeConfigurations.json"}) {
        // A pipe passes a check for existence, unlike a missing file, but has no contents to read.
        // The service has to notice this before opening it, and then reports off.
        ASSERT_EQ(::mkfifo(dir.filePath(file).toLocal8Bit().constData(), 0600), 0);
    }
    FakeDoNotDisturbSource source;
    FocusService service(source, dir.path().toStdString());
    service.start(); // would block forever opening a pipe with no writer
    EXPECT_EQ(service.states().drain(), std::vector<FocusModeState>{state(false)});
}
