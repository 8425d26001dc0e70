/*
 * Runs small real shell scripts through ShortcutsFolder, directly or by way of ShortcutsService,
 * and judges the outcome by what is left behind: files the scripts write, process ids, file modes
 * and log lines. Each test gets a fresh temporary folder and log from the fixture and makes its
 * own library on them. Making the library creates the shortcuts folder and tightens what is
 * already in it, so whether a script is written before or after that call is part of what a test
 * checks. Runs and listings answer later, so tests poll with waitUntil, and they destroy the
 * library before asserting that something did not happen.
 */
#include "VumoPlatform/diagnostics/DiagnosticsLog.h"
#include "VumoPlatform/shortcuts/linux/ShortcutsFolder.h"
#include "VumoServices/shortcuts/ShortcutsService.h"

#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;
using vumo::kit::ShortcutEntry;
using vumo::kit::Uuid;
using vumo::platform::DiagnosticsLog;
using vumo::platform::ShortcutRun;
using vumo::platform::ShortcutRunLimits;
using vumo::platform::ShortcutsFolder;
using vumo::services::ShortcutsService;
using vumo::test::waitUntil;

namespace {

ShortcutEntry entry(std::string name, std::optional<std::string> input = std::nullopt) {
    return {Uuid::random(), std::move(name), std::nullopt, "sparkles", std::move(input)};
}

// A file that cannot be opened reads as empty, so a poll may call this before the script has
// created the file.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Signal 0 delivers nothing and just looks the process up. ESRCH is required because kill also
// fails with EPERM for a process that exists. A killed child that has not been waited for still
// counts as existing, so true means it was reaped too.
bool gone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

class ShortcutsOnScriptsTest : public ::testing::Test {
protected:
    // The library gets the address of the fixture's log, so it must go before the fixture does; a
    // local in the test body does.
    std::unique_ptr<ShortcutsFolder> makeLibrary(ShortcutRunLimits limits = {}) {
        return std::make_unique<ShortcutsFolder>(folder, &log, limits);
    }

    // The ASSERT macros return from this helper alone, not from the calling test. Permissions are
    // set outright, so the umask has no say: 0700 for a program, 0600 otherwise. Tests that need
    // other modes call chmod afterwards.
    void writeScript(const QString& path, const QByteArray& body, bool executable = true) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body + "\n");
        file.close();
        const auto readWrite = QFile::ReadOwner | QFile::WriteOwner;
        ASSERT_TRUE(file.setPermissions(executable ? readWrite | QFile::ExeOwner : readWrite));
    }

    // The pid a script wrote into `file` in the fixture, once it has.
    pid_t pidIn(const QString& name) {
        // The newline that ends echo's output shows that the number is complete; without that
        // check a half-written pid could be read. On a timeout the result is 0, which callers must
        // refuse, since kill with pid 0 addresses the test's own process group.
        const QString path = dir.filePath(name);
        EXPECT_TRUE(waitUntil([&] { return readAll(path).endsWith('\n'); }, 10000));
        return readAll(path).trimmed().toInt();
    }

    bool logHas(const QString& text) { return log.recentLines(50).join('\n').contains(text); }

    // Must stay the first member: the folder path and the log's directory are taken from it, and
    // being destroyed last it outlives the log.
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("data/Vumo/Shortcuts"));
    DiagnosticsLog log{[] { return true; }, [this] { return std::optional(dir.path()); }};
};

TEST_F(ShortcutsOnScriptsTest, ListsTheNonHiddenExecutableFilesSorted) {
    auto library = makeLibrary();
    ASSERT_TRUE(QFileInfo(folder).isDir());
    // Qt gives owner, user, group and other one hex digit each, hence a hex mask. The expected
    // value is 0x7700: full access for the user, nothing for group or others.
    EXPECT_EQ(QFileInfo(folder).permissions() & 0x7777, QFile::ReadOwner | QFile::WriteOwner |
                                                            QFile::ExeOwner | QFile::ReadUser |
                                                            QFile::WriteUser | QFile::ExeUser);
    writeScript(folder + "/Zeta", "exit 0");
    writeScript(folder + "/alpha beta", "exit 0");
    writeScript(folder + "/.hidden", "exit 0");
    writeScript(folder + "/notes.txt", "exit 0", false);
    ASSERT_TRUE(QDir(folder).mkdir("Folder"));
    // On Unix this makes a symbolic link. One that leads to an executable file is listed under its
    // own name, while the dangling one below is left out.
    ASSERT_TRUE(QFile::link(folder + "/Zeta", folder + "/Link"));
    ASSERT_TRUE(QFile::link(folder + "/missing", folder + "/Broken"));

    ShortcutsService service(dir.filePath("data/Vumo"), *library);
    EXPECT_TRUE(service.canList());
    std::optional<QStringList> listed;
    service.available([&](QStringList names) { listed = names; });
    ASSERT_TRUE(waitUntil([&] { return listed.has_value(); }));
    // The order ignores case: comparing bytes would put "alpha beta" after "Zeta".
    EXPECT_EQ(*listed, (QStringList{"alpha beta", "Link", "Zeta"}));
}

// Nobody but the user may put a program where the Desk runs it: what others may write is made the
// user's alone at start, and what nobody else may write is left as it is.
TEST_F(ShortcutsOnScriptsTest, AFolderAndProgramsOthersMayWriteAreMadeTheUsersAlone) {
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    // Write permission for group or others (022) decides. 0674 has the group's write bit, so it
    // loses all group and other bits and keeps the owner's 6, giving 0600. 0755 has neither write
    // bit and stays whole, though others may read and run it.
    const struct {
        const char* name;
        mode_t before;
        mode_t after;
    } files[] = {
        {"anyone-writes", 0777, 0700},
        {"group-writes", 0674, 0600},
        {"others-read-and-run", 0755, 0755},
    };
    for (const auto& file : files) {
        writeScript(folder + "/" + file.name, "exit 0");
        ASSERT_EQ(::chmod(QFile::encodeName(folder + "/" + file.name).constData(), file.before), 0);
    }
    // Uses lstat, so a link would report its own mode and not its target's. The mask drops the
    // file type but keeps the set-id and sticky bits. If the call fails, the zeroed struct yields
    // mode 0, which matches no expected value.
    const auto mode = [](const QString& path) {
        struct stat status {};
        ::lstat(QFile::encodeName(path).constData(), &status);
        return status.st_mode & 07777;
    };

    auto library = makeLibrary();
    EXPECT_EQ(mode(folder), 0700u);
    for (const auto& file : files) {
        EXPECT_EQ(mode(folder + "/" + file.name), file.after) << file.name;
    }
    EXPECT_TRUE(library->problem().isEmpty());
    EXPECT_TRUE(library->canList());
}

// A program of another user's that others may write cannot be made the user's alone: nothing in the
// folder is listed or run, and the log says why.
TEST_F(ShortcutsOnScriptsTest, AProgramThatCannotBeMadeTheUsersAloneRefusesTheFolder) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only the superuser can give a file to another user";
    }
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString planted = folder + "/planted";
    writeScript(planted, "exit 0");
    const QByteArray name = QFile::encodeName(planted);
    ASSERT_EQ(::chown(name.constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(name.constData(), 0777), 0);

    auto library = makeLibrary();
    EXPECT_FALSE(library->problem().isEmpty());
    EXPECT_FALSE(library->canList());
    bool listed = false;
    // Starts non-empty so that the check below passes only if the callback really delivered an
    // empty list. A refused folder still has to answer.
    QStringList names{QStringLiteral("not yet")};
    library->list([&](QStringList found) {
        names = std::move(found);
        listed = true;
    });
    ASSERT_TRUE(waitUntil([&] { return listed; }));
    EXPECT_TRUE(names.isEmpty());
    EXPECT_TRUE(logHas(QStringLiteral("could not be made yours alone")));
}

TEST_F(ShortcutsOnScriptsTest, RunGetsItsInputFromTheHomeFolderAndIsLogged) {
    auto library = makeLibrary();
    ShortcutsService service(dir.filePath("data"), *library);
    // Answers in a file made whole at once, then says something and fails.
    writeScript(folder + "/Echo Input",
                "out=\"$(dirname \"$0\")/../../../received\"\n"
                "{ printf '%s|' \"$#\"; cat; printf '|'; pwd; } > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n"
                "echo said something; exit 3");
    // The script climbs three levels from data/Vumo/Shortcuts, so its answer lands directly in the
    // temporary folder.
    const QString received = dir.filePath("received");
    // The leading 0 is the script's argument count: input comes on standard input, never as an
    // argument. With no input, cat must still meet end of file, or the script would hang before
    // answering. The first row gives "0|line one", a newline, "line two|", then the working
    // directory.
    const struct {
        const char* what;
        std::optional<std::string> input;
        QByteArray read;
    } rows[] = {
        {"text input on standard input", "line one\nline two", "0|line one\nline two|"},
        {"no input reads nothing", std::nullopt, "0||"},
        {"empty input reads nothing", "", "0||"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Without this the wait below would be met at once by the previous row's answer.
        QFile::remove(received);
        service.run(entry("Echo Input", row.input));
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(received); }));
        EXPECT_EQ(readAll(received), row.read + QFile::encodeName(QDir::homePath()) + "\n");
    }
    EXPECT_TRUE(waitUntil([&] { return logHas("\"Echo Input\" exited with status 3: said something"); }));
}

TEST_F(ShortcutsOnScriptsTest, RunPastItsLimitIsEndedAndSoIsOneStillGoingAtQuit) {
    {
        // A run may last 300 ms and then has 200 ms of grace after the polite signal.
        auto library = makeLibrary({300ms, 200ms, 4096});
        // Ignores the polite signal, so only the kill after the grace ends it.
        writeScript(folder + "/Hang",
                    "trap '' TERM; echo $$ > \"$0.pid\"; echo started; while :; do sleep 1; done");
        library->run(ShortcutRun{"Hang", std::nullopt}, {});
        // The script sets its trap before writing its pid, so once the pid is here the polite
        // signal is already ignored.
        const pid_t pid = pidIn("data/Vumo/Shortcuts/Hang.pid");
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(waitUntil([&] { return gone(pid); }, 10000));
        // Output from before the kill is kept and logged with the reason.
        EXPECT_TRUE(waitUntil([&] { return logHas("\"Hang\" was stopped: started"); }));
    }
    // A leftover file would hand pidIn the first run's dead pid, and the last check would pass
    // without testing anything.
    QFile::remove(folder + "/Hang.pid");
    // With an hour allowed, the limit cannot be what ends this run; destroying the library has to.
    auto library = makeLibrary({1h, 200ms, 4096});
    library->run(ShortcutRun{"Hang", std::nullopt}, {});
    const pid_t pid = pidIn("data/Vumo/Shortcuts/Hang.pid");
    ASSERT_GT(pid, 0);
    library.reset();
    // Checked without polling: the destructor must have killed and reaped the script by the time
    // it returns, even though the script ignores the polite signal.
    EXPECT_TRUE(gone(pid));
}

TEST_F(ShortcutsOnScriptsTest, NameOutsideTheFolderRunsNothing) {
    auto library = makeLibrary();
    ShortcutsService service(dir.filePath("data"), *library);
    const QByteArray mark = "touch \"$0.ran\"";
    // A real, executable script one level above the shortcuts folder, so "../Escape" would work if
    // names were simply joined to the folder's path.
    writeScript(dir.filePath("data/Vumo/Escape"), mark);
    writeScript(folder + "/Inside", mark);

    service.run(entry("../Escape"));
    // Asked of the library directly as well, so its own refusal is tested and not just the
    // service's.
    library->run(ShortcutRun{"../Escape", std::nullopt}, {});
    library->run(ShortcutRun{"..", std::nullopt}, {});
    // An allowed run comes last: its mark proves that scripts do run here, so the missing Escape
    // mark means a refusal.
    service.run(entry("Inside"));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(folder + "/Inside.ran"); }));
    library.reset();
    EXPECT_FALSE(QFile::exists(dir.filePath("data/Vumo/Escape.ran")));
}

// What another user could change runs nothing, however it got into the folder and whenever: each
// run checks the program, its folder and every folder above, and the log says why one is refused.
TEST_F(ShortcutsOnScriptsTest, RunsOnlyTheUsersOwnProgramsInFoldersNobodyElseMayChange) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only the superuser can give a file to another user";
    }
    // Made before the scripts are written, so the tightening at start cannot repair them and the
    // check made at each run has to catch them.
    auto library = makeLibrary();
    const QByteArray mark = "touch \"$0.ran\"";
    const auto path = [&](const char* name) { return QFile::encodeName(folder + "/" + name); };
    // Put there after the start, as by another user while the folder was open to all.
    writeScript(folder + "/Start Timer", mark);
    // Mode 0755 lets nobody but the owner write, so this program is refused for its owner alone.
    ASSERT_EQ(::chown(path("Start Timer").constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(path("Start Timer").constData(), 0755), 0);
    ASSERT_TRUE(QDir().mkpath(dir.filePath("theirs")));
    writeScript(dir.filePath("theirs/focus"), mark);
    ASSERT_EQ(::symlink(QFile::encodeName(dir.filePath("theirs/focus")).constData(),
                        path("Focus Work").constData()),
              0);
    writeScript(folder + "/Shared", mark);
    ASSERT_EQ(::chmod(path("Shared").constData(), 0775), 0);
    ASSERT_TRUE(QDir().mkpath(folder + "/Folder"));
    writeScript(folder + "/Target", mark);
    // A relative target resolves inside the folder, which makes this link acceptable, unlike
    // "Focus Work".
    ASSERT_EQ(::symlink("Target", path("Own Link").constData()), 0);
    writeScript(folder + "/Inside", mark);
    const QByteArray parent = QFile::encodeName(dir.filePath("data/Vumo"));

    // "Inside" appears twice with nothing changed but the mode of the folder's parent: refused at
    // 0777, run at 0755, so a refusal is not remembered. "Own Link" leaves "Target.ran" because
    // the script is started by its resolved path, which becomes its $0.
    const struct {
        const char* name;
        mode_t parentMode;
        const char* logged;
        const char* ran;
    } rows[] = {
        {"Start Timer", 0755, "\"Start Timer\" is not run: it belongs to another user", nullptr},
        {"Focus Work", 0755, "\"Focus Work\" is not run: it links to a file outside the shortcuts folder",
         nullptr},
        {"Shared", 0755, "\"Shared\" is not run: other users may change it", nullptr},
        {"Folder", 0755, "\"Folder\" is not run: it is not a regular file", nullptr},
        {"Inside", 0777, "\"Inside\" is not run: other users may change the folder ", nullptr},
        {"Inside", 0755, "\"Inside\" exited with status 0", "Inside.ran"},
        {"Own Link", 0755, "\"Own Link\" exited with status 0", "Target.ran"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(::chmod(parent.constData(), row.parentMode), 0);
        library->run(ShortcutRun{row.name, std::nullopt}, {});
        EXPECT_TRUE(waitUntil([&] { return logHas(row.logged); }))
            << log.recentLines(5).join('\n').toStdString();
        // No wait is needed, since the exit status was logged after the script had finished and so
        // after its mark was made.
        if (row.ran) {
            EXPECT_TRUE(QFile::exists(folder + "/" + row.ran));
        }
    }
    library.reset();
    // Looks in both folders, since a script run through "Focus Work" could leave its mark beside
    // the link or beside its target. The exact list also rules out marks from the refused rows.
    const QStringList ran =
        QDir(folder).entryList({"*.ran"}) + QDir(dir.filePath("theirs")).entryList({"*.ran"});
    EXPECT_EQ(ran, (QStringList{"Inside.ran", "Target.ran"}));
}

} // namespace
