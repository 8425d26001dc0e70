/*
 * Checks the diagnostics log and the private temporary folder against real files in throwaway
 * folders. The fixture hands each log two callbacks, one for the opt-in switch and one for the
 * folder, so tests can flip the switch or point a log elsewhere. The log tests cover what is
 * written, what is read back, which places are refused and what happens with many threads. The
 * last test steers the folder choice through environment variables.
 */
#include "VumoPlatform/diagnostics/DiagnosticsLog.h"
#include "VumoPlatform/files/TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace vumo::platform;

namespace {

// A file that cannot be opened reads as empty, so a caller cannot tell a missing file from an
// empty one.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces what the file held. A failed ASSERT leaves only this helper, not the test that called
// it.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Uses lstat so that a link is judged itself, not its target. If the call fails, the zeroed struct
// gives mode 0, which matches none of the expected modes.
mode_t modeOf(const QString& path) {
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 0777;
}

class DiagnosticsLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = dir.filePath("log");
        ASSERT_TRUE(QDir().mkdir(folder));
        // Set outright because the mode mkdir leaves depends on the umask, and the log refuses a
        // folder that others can write.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // An empty argument means the fixture's folder, settled here and not at write time. The switch
    // is read through the fixture at each call, so a log must not outlive its fixture.
    DiagnosticsLog makeLog(QString where = {}) {
        return DiagnosticsLog(
            [this] { return optIn.load(); },
            [where = where.isEmpty() ? folder : where]() -> std::optional<QString> { return where; });
    }
    QString logPath() const { return QDir(folder).filePath(DiagnosticsLog::fileName); }

    QTemporaryDir dir;
    QString folder;
    // Atomic because the writer threads of the concurrency test may read it at the same time.
    std::atomic<bool> optIn{false};
};

} // namespace

TEST_F(DiagnosticsLogTest, WritesOnlyWhileItsSwitchIsOn) {
    auto log = makeLog();
    log.write("nobody asked");
    EXPECT_FALSE(QFileInfo::exists(logPath())) << "no file while logging is off";

    optIn = true;
    log.write("first");
    log.write("second");
    optIn = false;
    log.write("dropped");

    const QList<QByteArray> lines = readAll(logPath()).split('\n');
    // Two lines that each end in a newline split into three parts, the last one empty.
    ASSERT_EQ(lines.size(), 3) << readAll(logPath()).constData();
    EXPECT_TRUE(lines[0].endsWith("  first"));
    EXPECT_TRUE(lines[1].endsWith("  second")) << "later lines are appended, never overwriting";
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(log.recentLines(40), (QStringList{QString::fromUtf8(lines[0]), QString::fromUtf8(lines[1])}))
        << "reading back does not depend on the switch";
    EXPECT_EQ(modeOf(logPath()), 0600u);
}

TEST_F(DiagnosticsLogTest, LinesCarryTheLocaleTimeOfDayWithSecondsAndNoZone) {
    const QTime time(15, 4, 5);
    EXPECT_EQ(DiagnosticsLog::timeOfDay(time, QLocale(QLocale::English, QLocale::UnitedStates)),
              "3:04:05 PM");
    EXPECT_EQ(DiagnosticsLog::timeOfDay(time, QLocale(QLocale::German, QLocale::Germany)), "15:04:05");
    EXPECT_EQ(DiagnosticsLog::formatLine(time, QLocale::c(), "[media] ingest: x"),
              "15:04:05  [media] ingest: x\n");
}

TEST_F(DiagnosticsLogTest, ReadsBackTheLastNonEmptyLinesAndNothingFromAnUnreadableLog) {
    auto log = makeLog();
    EXPECT_TRUE(log.recentLines(40).isEmpty()) << "missing file";
    // Blank lines are dropped before counting, so the last two are c and d, although an empty line
    // stands right before d. Only the newline separates: the carriage return stays on b, and d
    // counts without a newline after it.
    writeFile(logPath(), "a\n\nb\r\nc\n\n\nd");
    EXPECT_EQ(log.recentLines(40), (QStringList{"a", "b\r", "c", "d"}));
    EXPECT_EQ(log.recentLines(2), (QStringList{"c", "d"}));
    EXPECT_TRUE(log.recentLines(0).isEmpty());
    // One bad byte costs the whole log, the readable first line included.
    writeFile(logPath(), "fine\n\xff\xfe broken\n");
    EXPECT_TRUE(log.recentLines(40).isEmpty()) << "not UTF-8";
}

TEST_F(DiagnosticsLogTest, NeverFollowsALinkNorWritesIntoAFolderOthersCanWrite) {
    optIn = true;
    const QString target = dir.filePath("victim");
    writeFile(target, "precious\n");

    ASSERT_TRUE(QFile::link(target, logPath()));
    makeLog().write("through a file link");
    EXPECT_EQ(readAll(target), "precious\n");
    EXPECT_TRUE(makeLog().recentLines(40).isEmpty());

    const QString linkedFolder = dir.filePath("linked");
    // The link leads to a folder that only its owner can enter, so being a link is the only ground
    // for refusing it.
    ASSERT_TRUE(QFile::link(dir.path(), linkedFolder));
    makeLog(linkedFolder).write("through a folder link");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(DiagnosticsLog::fileName)));

    const QString shared = dir.filePath("shared");
    ASSERT_TRUE(QDir().mkdir(shared));
    ::chmod(QFile::encodeName(shared).constData(), 0777);
    makeLog(shared).write("into a shared folder");
    EXPECT_FALSE(QFileInfo::exists(QDir(shared).filePath(DiagnosticsLog::fileName)));
}

TEST_F(DiagnosticsLogTest, ConcurrentWritersNeverInterleaveWithinALine) {
    optIn = true;
    const auto log = makeLog();
    constexpr int writers = 6;
    constexpr int linesEach = 150;
    const QString payload(300, QLatin1Char('x'));
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w) {
        // w is copied because the loop changes it while threads run; the rest is shared by
        // reference and lives until the joins.
        threads.emplace_back([&, w] {
            for (int i = 0; i < linesEach; ++i) {
                log.write(QStringLiteral("w%1 %2 %3").arg(w).arg(i).arg(payload));
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    // Asks for 901 lines where 900 are due, so that a stray extra line would show up in the count.
    const QStringList lines = log.recentLines(writers * linesEach + 1);
    ASSERT_EQ(lines.size(), writers * linesEach);
    for (const QString& line : lines) {
        ASSERT_TRUE(line.endsWith(QLatin1Char(' ') + payload)) << line.left(40).toStdString();
        // The payload holds no w, so a second one would mean that two writers' texts met in one
        // line.
        ASSERT_EQ(line.count(QLatin1Char('w')), 1);
    }
}

TEST(TemporaryFolder, UsesTheRuntimeFolderElseAPrivateFolderUnderTheTempDirAndRefusesLinks) {
    QTemporaryDir runtime;
    QTemporaryDir temp;
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    qputenv("TMPDIR", QFile::encodeName(temp.path()));

    EXPECT_EQ(privateTemporaryFolder(), runtime.filePath("Vumo"));
    EXPECT_EQ(modeOf(runtime.filePath("Vumo")), 0700u);

    // Without the runtime folder the choice falls to the temp dir, under a name that ends in the
    // effective user id, such as vumo-1000.
    qunsetenv("XDG_RUNTIME_DIR");
    const QString fallback = QDir(temp.path()).filePath(QStringLiteral("vumo-%1").arg(::geteuid()));
    ASSERT_TRUE(QDir().mkdir(fallback));
    ::chmod(QFile::encodeName(fallback).constData(), 0755);
    EXPECT_EQ(privateTemporaryFolder(), fallback);
    EXPECT_EQ(modeOf(fallback), 0700u) << "an own folder left open to others is closed";

    ASSERT_TRUE(QDir(fallback).removeRecursively());
    // The link points to a real folder of the same user, so nothing but the link itself can cause
    // the refusal.
    ASSERT_TRUE(QFile::link(runtime.path(), fallback));
    EXPECT_EQ(privateTemporaryFolder(), std::nullopt) << "a link planted at the folder's place";

    qputenv("XDG_RUNTIME_DIR", oldRuntime);
    qputenv("TMPDIR", oldTmp);
}
