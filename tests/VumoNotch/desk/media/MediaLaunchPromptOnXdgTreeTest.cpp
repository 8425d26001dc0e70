/*
 * Runs the prompt's model on the real Linux catalog over a private tree of desktop entries,
 * without a window and without starting programs. Each step rewrites the entries with install(),
 * which returns once the catalog lists exactly the expected ids, then calls scan() or open() on
 * the model and compares the ids offered or the paths launched. Lookups pass through
 * RecordingCatalog to the real catalog, while launches stop there and are noted. The tree is
 * shared by the whole process, so install() clears it each time; the catalog and the model are new
 * for each test.
 */
#include "VumoNotch/desk/media/MediaLaunchPromptModel.h"
#include "VumoPlatform/workspace/linux/LinuxApplicationCatalog.h"

#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vumo;
using app::MediaLaunchPromptModel;

namespace {

// GIO reads the XDG variables once, at its first use in the process: the tree is named before
// anything runs. Distribution entries lie in the first data folder, Flatpak exports in the second.
struct XdgTree {
    QTemporaryDir root;
    XdgTree() {
        // Nothing is written to this folder. Naming it keeps the entries in the user's own data
        // folder out of the results.
        qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath("home")));
        qputenv("XDG_DATA_DIRS",
                QFile::encodeName(root.filePath("system") + QLatin1Char(':') + root.filePath("flatpak")));
    }
};
XdgTree& tree() {
    static XdgTree instance;
    return instance;
}
// Calls tree() while the program's globals are initialised, ahead of main() and so of any catalog
// a test creates.
const bool namedEarly = (tree(), true);

// Decides the folder an entry is written to: an id that is not listed here goes to the
// distribution's folder.
const QStringList flatpakIds{"com.spotify.Client", "org.videolan.VLC", "io.mpv.Mpv"};

// Used both to write an entry and to state the path a launch should get: "io.mpv.Mpv" lies in
// flatpak/applications, "mpv" in system/applications.
QString entryPath(const QString& id) {
    const QString folder = flatpakIds.contains(id) ? QStringLiteral("flatpak") : QStringLiteral("system");
    return tree().root.filePath(folder + QStringLiteral("/applications/") + id + QStringLiteral(".desktop"));
}

// A launch is only recorded: the entries run nothing.
class RecordingCatalog final : public platform::ApplicationCatalog {
public:
    std::vector<platform::InstalledApplication> installed() const override { return m_real.installed(); }
    std::optional<platform::InstalledApplication> describe(const QString& path) const override {
        return m_real.describe(path);
    }
    std::optional<QString> resolve(const QString& id, const QString& storedPath) const override {
        return m_real.resolve(id, storedPath);
    }
    bool launch(const QString& path) override {
        launched.append(path);
        // Reports success, so the model sees a launch that worked.
        return true;
    }
    QImage icon(const QString& path, int edgePixels) const override { return m_real.icon(path, edgePixels); }
    platform::RunningSnapshot runningSnapshot(const QStringList& ids) const override {
        return m_real.runningSnapshot(ids);
    }

    // Paths in the order of the calls. A test that checks a later step has to clear it first.
    QStringList launched;

private:
    platform::LinuxApplicationCatalog m_real;
};

class MediaLaunchPromptOnXdgTreeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // QImage::save() does not create folders. The picture is named by its full path in each
        // entry, so no icon theme is needed.
        QDir().mkpath(tree().root.filePath("icons"));
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(Qt::red);
        ASSERT_TRUE(icon.save(tree().root.filePath("icons/player.png")));
    }

    // Replaces the installed entries by `entries` (id → extra lines) and waits until GIO sees them.
    void install(const std::map<QString, QByteArray>& entries) {
        // Removes both folders whole, so entries left by an earlier row or test cannot show up as
        // players.
        for (const char* folder : {"system", "flatpak"}) {
            QDir(tree().root.filePath(QLatin1String(folder) + QStringLiteral("/applications")))
                .removeRecursively();
        }
        QSet<QString> shown;
        for (const auto& [id, extra] : entries) {
            QDir().mkpath(QFileInfo(entryPath(id)).path());
            QFile file(entryPath(id));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The extra lines come last and still belong to [Desktop Entry], the only group in the
            // file.
            file.write("[Desktop Entry]\nType=Application\nName=" + id.toUtf8() + "\nExec=/bin/true\nIcon=" +
                       QFile::encodeName(tree().root.filePath("icons/player.png")) + "\n" + extra);
            // Such entries are written but must not be listed, so they stay out of the expected
            // set. Only the key's name is looked for, so "Hidden=false" would count as hidden too.
            if (!extra.contains("Hidden") && !extra.contains("NoDisplay")) {
                shown.insert(id);
            }
        }
        // GIO learns of changed folders through file monitoring, some time after the write. A scan
        // before that could still read the former entries. With no entries this waits for an empty
        // list.
        ASSERT_TRUE(test::waitUntil([&] { return shownIds() == shown; }));
    }

    QSet<QString> shownIds() const {
        QSet<QString> ids;
        for (const auto& application : catalog.installed()) {
            ids.insert(application.id);
        }
        return ids;
    }

    RecordingCatalog catalog;
    // Keeps using the catalog it is given, so the catalog is declared before it and outlives it.
    MediaLaunchPromptModel prompt{catalog};
};

TEST_F(MediaLaunchPromptOnXdgTreeTest, OffersTheFirstThreeShownPlayersInTableOrder) {
    struct Row {
        const char* name;
        // A map sorts by id, so the order in which a row lists its entries has no influence; the
        // order of the tiles comes from the model alone.
        std::map<QString, QByteArray> entries;
        QStringList tiles;
    };
    // In the first row Totem is the fourth match and gets no tile. In the third, the two Spotify
    // ids share one tile and the unknown player gets none. In the fourth, the VLC Flatpak takes
    // the hidden entry's place, ahead of mpv.
    const std::vector<Row> rows{
        {"first three in table order, the missing second skipped",
         {{"org.gnome.Totem", {}}, {"vlc", {}}, {"org.gnome.Podcasts", {}}, {"org.gnome.Rhythmbox3", {}}},
         {"org.gnome.Rhythmbox3", "org.gnome.Podcasts", "vlc"}},
        {"only the last player, as a Flatpak", {{"io.mpv.Mpv", {}}}, {"io.mpv.Mpv"}},
        {"the distribution's entry over the Flatpak",
         {{"spotify", {}}, {"com.spotify.Client", {}}, {"org.videolan.VLC", {}}, {"some.other.Player", {}}},
         {"spotify", "org.videolan.VLC"}},
        {"hidden entries skipped, a Flatpak standing in",
         {{"org.gnome.Rhythmbox3", "NoDisplay=true\n"},
          {"vlc", "Hidden=true\n"},
          {"org.videolan.VLC", {}},
          {"mpv", {}}},
         {"org.videolan.VLC", "mpv"}},
        {"no player at all", {}, {}},
    };
    for (const Row& row : rows) {
        install(row.entries);
        prompt.scan();
        EXPECT_EQ(prompt.appIds(), row.tiles) << row.name;
        // Each tile must also carry a picture that could be read; a null image would mean that the
        // entry's icon was not found.
        for (const QVariant& app : prompt.apps()) {
            EXPECT_FALSE(app.toMap().value("icon").value<QImage>().isNull()) << row.name;
        }
    }
}

TEST_F(MediaLaunchPromptOnXdgTreeTest, ScansOnlyWhenAskedAndAClickLaunchesWhatIsInstalledThen) {
    install({{"vlc", {}}, {"mpv", {}}});
    prompt.scan();
    ASSERT_EQ(prompt.appIds(), (QStringList{"vlc", "mpv"}));

    // A player installed while the prompt shows waits for the next scan.
    install({{"mpv", {}}, {"org.videolan.VLC", {}}, {"org.gnome.Rhythmbox3", {}}});
    // Rhythmbox comes first in the table, so an unasked scan would have shown here at once.
    EXPECT_EQ(prompt.appIds(), (QStringList{"vlc", "mpv"}));

    // The removed distribution entry's tile starts the Flatpak now installed in its place.
    prompt.open("vlc");
    prompt.open("mpv");
    // The tile keeps the id "vlc" from the scan, but the path is looked up at the click: the entry
    // in system is gone, so the one in flatpak is launched.
    EXPECT_EQ(catalog.launched, (QStringList{entryPath("org.videolan.VLC"), entryPath("mpv")}));

    install({{"org.gnome.Rhythmbox3", {}}});
    catalog.launched.clear();
    prompt.open("mpv");
    // "mpv" was offered by the last scan and has been removed since, while the second id was never
    // a player. Neither may reach the catalog's launch().
    prompt.open("not-a-player");
    EXPECT_TRUE(catalog.launched.isEmpty()) << "a removed player is not started";

    prompt.scan();
    EXPECT_EQ(prompt.appIds(), (QStringList{"org.gnome.Rhythmbox3"}));
}

} // namespace
