/*
 * Runs the application catalogue against a made-up XDG tree: one home folder and two system
 * folders, filled once for the whole suite with desktop entries, icon themes and a small script
 * that can be started. The tests then ask for the list, resolve stored references, draw icons,
 * launch the script and look for its process. The tree outlives each test, so files written by one
 * are still there for the next, while the catalogue object is new each time. The environment has
 * to name the tree before GIO is first used, and the icon fixtures need the convert tool.
 */
#include "VumoPlatform/workspace/linux/LinuxApplicationCatalog.h"

#include "support/RunTool.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

#include <map>

using namespace vumo;
using platform::InstalledApplication;
using platform::LinuxApplicationCatalog;

namespace {

// GIO reads the XDG variables once, at its first use in the process: the fixture tree's folders are
// named before anything runs.
struct XdgTree {
    QTemporaryDir root;
    // The order of the folders is their precedence: home comes first, then "first", then "second".
    // The shared and withdrawn entries below depend on it.
    XdgTree() {
        qputenv("XDG_DATA_HOME", QFile::encodeName(path("home")));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(path("first") + QLatin1Char(':') + path("second")));
    }
    QString path(const QString& relative) const { return root.filePath(relative); }
};
XdgTree& tree() {
    static XdgTree instance;
    return instance;
}
// A namespace constant is initialised before main runs the tests, which is what gets the variables
// set in time.
const bool namedEarly = (tree(), true);

// Missing parent folders are created, and an existing file is overwritten. The explicit close
// flushes the text before the permissions change, so a script is complete by the time it becomes
// executable.
void writeFile(const QString& path, const QByteArray& text, bool executable = false) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text);
    file.close();
    if (executable) {
        file.setPermissions(file.permissions() | QFile::ExeOwner);
    }
}

// The extra text is appended as it stands, so each added key must bring its own line end.
QByteArray entry(const QByteArray& name, const QByteArray& extra = {}) {
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=/bin/true\n" + extra;
}

QString entryPath(const QString& dataFolder, const QString& file) {
    return tree().path(dataFolder + QStringLiteral("/applications/") + file);
}

class LinuxApplicationCatalogOnXdgTreeTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. Several entries share an id on purpose: the
    // copy in the earlier folder must win, and a Hidden copy in "first" must also mask the
    // ordinary one in "second".
    static void SetUpTestSuite() {
        writeFile(entryPath("home", "shared.desktop"), entry("From Home"));
        writeFile(entryPath("first", "shared.desktop"), entry("From First"));
        writeFile(entryPath("second", "shared.desktop"), entry("From Second"));
        writeFile(entryPath("first", "withdrawn.desktop"), entry("Withdrawn", "Hidden=true\n"));
        writeFile(entryPath("second", "withdrawn.desktop"), entry("Withdrawn Below"));
        writeFile(entryPath("first", "quiet.desktop"), entry("Quiet", "NoDisplay=true\n"));
        writeFile(entryPath("first", "absent-program.desktop"),
                  entry("Absent Program", "TryExec=/nonexistent/program\n"));
        writeFile(entryPath("first", "garbage.desktop"), "this is not a desktop entry\n");
        // These two differ in one key. Neither has a command, but the second can be activated over
        // D-Bus and therefore still counts as an application.
        writeFile(entryPath("first", "commandless.desktop"),
                  "[Desktop Entry]\nType=Application\nName=No Exec\n");
        writeFile(entryPath("first", "bus-started.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Bus Started\nDBusActivatable=true\n");
        // A subfolder becomes part of the id, with a dash for the slash: vendor/nested.desktop is
        // known as vendor-nested.
        writeFile(entryPath("home", "vendor/nested.desktop"), entry("Nested"));
        // The list is expected to show "Text Editor", so ".app" has to go from within the name as
        // well as from its end.
        writeFile(entryPath("second", "dotted.desktop"), entry("Text.app Editor.app"));

        writeFile(
            tree().path("home/icons/hicolor/index.theme"),
            "[Icon "
            "Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nContext=Applications\n"
            "Type=Fixed\n");
        // convert does not create folders, so the one named in the theme index must exist before
        // the picture is written.
        QDir().mkpath(tree().path("home/icons/hicolor/48x48/apps"));
        test::runToolOrFail(
            "/usr/bin/convert",
            {"-size", "48x48", "xc:#ff0000", tree().path("home/icons/hicolor/48x48/apps/fixture-red.png")});
        test::runToolOrFail("/usr/bin/convert", {"-size", "32x32", "xc:#0000ff", tree().path("blue.png")});
        writeFile(entryPath("home", "themed.desktop"), entry("Themed", "Icon=fixture-red\n"));
        // An app that ships only a symbolic icon, in a theme other than hicolor.
        writeFile(tree().path("home/icons/Adwaita/index.theme"),
                  "[Icon Theme]\nName=Adwaita\nInherits=hicolor\nDirectories=scalable/apps\n\n"
                  "[scalable/apps]\nSize=16\nMinSize=8\nMaxSize=512\nType=Scalable\n");
        writeFile(tree().path("home/icons/Adwaita/scalable/apps/fixture-shape-symbolic.svg"),
                  R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">)"
                  R"(<rect width="16" height="16" fill="#2e3436"/></svg>)");
        // The entry asks for fixture-shape although only fixture-shape-symbolic exists, so the
        // lookup has to try the symbolic name too.
        writeFile(entryPath("home", "symbolic.desktop"), entry("Symbolic", "Icon=fixture-shape\n"));
        writeFile(entryPath("home", "fileicon.desktop"),
                  entry("File Icon", "Icon=" + tree().path("blue.png").toUtf8() + "\n"));

        // A program that records its pid and lives until told to stop.
        writeFile(tree().path("bin/fixture-runner"),
                  "#!/bin/sh\necho $$ > \"$1\"\nwhile [ ! -e \"$2\" ]; do sleep 0.05; done\n", true);
        // The script's first argument is the file for its pid, the second the file whose
        // appearance ends it. The paths stand unquoted in Exec, where a blank separates arguments,
        // so the temporary folder's path must contain none.
        writeFile(entryPath("home", "runner.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Runner\nExec=" +
                      tree().path("bin/fixture-runner").toUtf8() + " " + tree().path("runner.pid").toUtf8() +
                      " " + tree().path("runner.stop").toUtf8() + "\n");
    }

    LinuxApplicationCatalog catalog;
};

TEST_F(LinuxApplicationCatalogOnXdgTreeTest, ListsShownEntriesWithTheFirstFileOfEachId) {
    // Keying by id lets emplace report a second entry with the same id, which is how a shadowed
    // copy that slipped into the list would show.
    std::map<QString, InstalledApplication> listed;
    for (const auto& application : catalog.installed()) {
        EXPECT_TRUE(listed.emplace(application.id, application).second)
            << "twice: " << application.id.toStdString();
    }
    struct Row {
        QString id;
        std::optional<InstalledApplication> expected;
    };
    const std::vector<Row> rows{
        {"shared", InstalledApplication{"shared", "From Home", entryPath("home", "shared.desktop")}},
        {"vendor-nested",
         InstalledApplication{"vendor-nested", "Nested", entryPath("home", "vendor/nested.desktop")}},
        {"dotted", InstalledApplication{"dotted", "Text Editor", entryPath("second", "dotted.desktop")}},
        {"withdrawn", std::nullopt},
        {"quiet", std::nullopt},
        {"absent-program", std::nullopt},
        {"garbage", std::nullopt},
        {"commandless", std::nullopt},
        {"bus-started",
         InstalledApplication{"bus-started", "Bus Started", entryPath("first", "bus-started.desktop")}},
    };
    // Only the ids in the rows are judged. Other fixture entries, such as themed or runner, may be
    // listed without failing the test. An id that was not found becomes nullopt and so compares
    // equal to a row that expects none.
    for (const auto& row : rows) {
        const auto found = listed.find(row.id);
        const auto actual = found == listed.end() ? std::nullopt : std::optional(found->second);
        EXPECT_EQ(actual, row.expected) << row.id.toStdString();
    }
}

TEST_F(LinuxApplicationCatalogOnXdgTreeTest, ResolvesByIdThenByAStoredFileAndDescribesOnlyUsableEntries) {
    struct Row {
        const char* name;
        QString id;
        QString storedPath;
        std::optional<QString> resolved;
    };
    // This file exists and is usable, but its id belongs to the copy in home. It therefore shows
    // both that the id goes before the stored path and that a withdrawn id does not fall back to a
    // working file.
    const QString stale = entryPath("second", "shared.desktop");
    // This folder is not among the data folders, so its entries can be reached by their path but
    // not by their id.
    writeFile(tree().path("elsewhere/loose.desktop"), entry("Loose.app"));
    writeFile(tree().path("elsewhere/withdrawn-loose.desktop"), entry("Withdrawn Loose", "Hidden=true\n"));
    const std::vector<Row> rows{
        {"the id wins over a stale path", "shared", stale, entryPath("home", "shared.desktop")},
        {"an entry kept off the list is still found", "quiet", {}, entryPath("first", "quiet.desktop")},
        {"an id no data folder holds falls back to the stored file", "loose",
         tree().path("elsewhere/loose.desktop"), tree().path("elsewhere/loose.desktop")},
        {"a withdrawn id is gone, whatever file was stored", "withdrawn", stale, std::nullopt},
        {"so is the withdrawn file itself", "withdrawn", entryPath("first", "withdrawn.desktop"),
         std::nullopt},
        {"a withdrawn id without a file is missing", "withdrawn", tree().path("gone.desktop"), std::nullopt},
        {"a stored file withdrawn later is gone", "withdrawn-loose",
         tree().path("elsewhere/withdrawn-loose.desktop"), std::nullopt},
        {"a nested id found by its file is withdrawn with it", "vendor-gone", stale, std::nullopt},
        {"an entry without a command is no application", "commandless",
         entryPath("first", "commandless.desktop"), std::nullopt},
    };
    // The rows hold only ids and paths, so it is enough for this file to exist before the loop.
    // Its id, vendor-gone, has to be traced back to vendor/gone.desktop for the Hidden key to be
    // seen.
    writeFile(entryPath("home", "vendor/gone.desktop"), entry("Gone", "Hidden=true\n"));
    for (const auto& row : rows) {
        EXPECT_EQ(catalog.resolve(row.id, row.storedPath), row.resolved) << row.name;
    }

    // The id is derived from the path: relative to the data folder when the file lies in one,
    // otherwise from the file name alone, as with loose below.
    EXPECT_EQ(catalog.describe(entryPath("home", "vendor/nested.desktop")),
              (InstalledApplication{"vendor-nested", "Nested", entryPath("home", "vendor/nested.desktop")}));
    EXPECT_EQ(catalog.describe(tree().path("elsewhere/loose.desktop")),
              (InstalledApplication{"loose", "Loose", tree().path("elsewhere/loose.desktop")}));
    EXPECT_FALSE(catalog.describe(entryPath("first", "garbage.desktop")));
    EXPECT_FALSE(catalog.describe(entryPath("first", "absent-program.desktop")));
    EXPECT_FALSE(catalog.describe(entryPath("first", "withdrawn.desktop")));
    EXPECT_FALSE(catalog.describe(entryPath("first", "commandless.desktop")));
    EXPECT_FALSE(catalog.launch(entryPath("first", "withdrawn.desktop")));
    EXPECT_FALSE(catalog.describe(tree().path("nothing-here.desktop")));
}

TEST_F(LinuxApplicationCatalogOnXdgTreeTest, IconsComeFromTheThemeOrTheNamedFile) {
    struct Row {
        const char* entry;
        QColor colour; // invalid: no icon
    };
    const std::vector<Row> rows{{"themed.desktop", QColor(Qt::red)},
                                {"fileicon.desktop", QColor(Qt::blue)},
                                {"symbolic.desktop", QColor(Qt::white)},
                                {"shared.desktop", QColor()}};
    for (const auto& row : rows) {
        // The sources are 48, 32 and 16 pixels wide, so a result of 24 means that the picture was
        // scaled to the size asked for.
        const QImage icon = catalog.icon(entryPath("home", row.entry), 24);
        if (!row.colour.isValid()) {
            EXPECT_TRUE(icon.isNull()) << row.entry;
            continue;
        }
        ASSERT_FALSE(icon.isNull()) << row.entry;
        EXPECT_EQ(icon.width(), 24) << row.entry;
        // The centre pixel lies away from edges that scaling might blend. The symbolic shape is
        // filled with dark grey in its file, so white here means it was recoloured and not merely
        // drawn.
        EXPECT_EQ(QColor(icon.pixel(12, 12)), row.colour) << row.entry;
    }
}

TEST_F(LinuxApplicationCatalogOnXdgTreeTest, ALaunchedEntryRunsWhileItsProgramLives) {
    EXPECT_FALSE(catalog.isRunning("runner"));
    ASSERT_TRUE(catalog.launch(entryPath("home", "runner.desktop")));
    // launch() returns without waiting for the script to get going. Its pid file shows that the
    // process is up, and only then is the question about it meaningful.
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(tree().path("runner.pid")); }));
    EXPECT_TRUE(catalog.isRunning("runner"));
    EXPECT_FALSE(catalog.isRunning("shared")) << "/bin/true is not running";
    // An id without an entry, like "nowhere", is simply left out of the answer.
    EXPECT_EQ(catalog.runningSnapshot({"shared", "runner", "nowhere"}).ids, QSet<QString>{"runner"});

    writeFile(tree().path("runner.stop"), "");
    // The script looks for the stop file every 0.05 seconds, so its end has to be waited for.
    EXPECT_TRUE(test::waitUntil([&] { return !catalog.isRunning("runner"); }));
}

// The script is started directly, not through the catalogue, and with other arguments than the
// entry's Exec line. It must count as "runner" all the same, provided that the display in its
// environment is ours.
TEST_F(LinuxApplicationCatalogOnXdgTreeTest, OnlyAProcessOnThisDisplayMakesItsAppRun) {
    const QByteArray ownDisplay = qgetenv("DISPLAY");
    QProcess elsewhere;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":42"));
    elsewhere.setProcessEnvironment(environment);
    elsewhere.start(tree().path("bin/fixture-runner"),
                    {tree().path("elsewhere.pid"), tree().path("elsewhere.stop")});
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(tree().path("elsewhere.pid")); }));

    struct Row {
        const char* ours;
        bool runs;
    };
    // Display names that differ only in their screen or in naming the local socket are one display.
    for (const Row row :
         {Row{":41", false}, Row{"", false}, Row{":42", true}, Row{":42.0", true}, Row{"unix:42.1", true}}) {
        // The catalogue was built before this change and still has to answer by the new value, so
        // it cannot keep the display it saw at construction.
        qputenv("DISPLAY", row.ours);
        EXPECT_EQ(catalog.isRunning("runner"), row.runs) << "our display: " << row.ours;
    }
    // The variable belongs to the whole process, so it is put back for whatever runs next.
    qputenv("DISPLAY", ownDisplay);
    writeFile(tree().path("elsewhere.stop"), "");
    // Waiting here lets the script end by itself. A QProcess destroyed while its program still
    // runs would kill it.
    EXPECT_TRUE(elsewhere.waitForFinished(5000));
}

} // namespace
