// The real executable's media widget with no player running: its prompt offers the players installed
// in the user's own data folder, with their themed icons, and a tile's click starts the player.
#include "support/NotchApplication.h"
#include "support/OcrText.h"
#include "support/RunTool.h"
#include "support/WaitUntil.h"
#include "support/X11Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

using vumo::test::NotchApplication;
using vumo::test::waitUntil;
using vumo::test::X11Session;

// The file is closed before it is made executable: closing writes out Qt's buffer, and Linux
// refuses to run a file that is still open for writing.
void writeFile(const QString& path, const QByteArray& text, bool executable = false) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(text), text.size());
    file.close();
    if (executable) {
        file.setPermissions(file.permissions() | QFile::ExeOwner);
    }
}

// Compares each channel by itself and ignores alpha. A red of 244 still matches 255, being 11
// away, while 242 does not. The two players' colours lie much further apart, so no pixel can match
// both.
bool near(QRgb pixel, QRgb colour) {
    constexpr int tolerance = 12;
    return std::abs(qRed(pixel) - qRed(colour)) <= tolerance &&
           std::abs(qGreen(pixel) - qGreen(colour)) <= tolerance &&
           std::abs(qBlue(pixel) - qBlue(colour)) <= tolerance;
}

// The bounds of the pixels of `colour` in `area` of the shot, when there are any.
std::optional<QRect> patchOf(const QImage& shot, const QRect& area, QRgb colour) {
    // Starts as a null rectangle, which a union ignores, so the first match sets the bounds and
    // later ones stretch them. Gaps inside the patch do not matter, but a lone matching pixel
    // elsewhere in the area would widen it.
    QRect bounds;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence the
    // inclusive loops.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (near(shot.pixel(x, y), colour)) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds.isEmpty() ? std::nullopt : std::optional(bounds);
}

// Makes the comparison independent of the spaces and punctuation that text recognition gets wrong:
// "wanna open one?" becomes "wannaopenone". Capitals are removed too, so the text must be in lower
// case already; "No app" would turn into "oapp".
QString lettersOnly(const QString& text) {
    static const QRegularExpression other(QStringLiteral("[^a-z]"));
    return QString(text).remove(other);
}

// Two players from the top of the prompt's list, so no player installed on the machine comes before
// them; each starts a script that records which one it was.
struct Player {
    // Serves as the entry's file name, as its Name and as the word its script records.
    const char* id;
    const char* icon;
    QRgb colour;
};
constexpr Player players[] = {{"org.gnome.Rhythmbox3", "fixture-rhythm", qRgb(0xFF, 0x20, 0x20)},
                              {"spotify", "fixture-spot", qRgb(0x20, 0x40, 0xFF)}};

class MediaLaunchPromptOnNotch : public ::testing::Test {
protected:
    void SetUp() override {
        // On Linux this is XDG_DATA_HOME, or ~/.local/share when that is not set. Entries are
        // looked up in its applications folder and icon themes in its icons folder.
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        ASSERT_FALSE(data.isEmpty());
        const QString icons = data + "/icons/hicolor";
        writeFile(icons + "/index.theme", "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n"
                                          "[48x48/apps]\nSize=48\nContext=Applications\nType=Fixed\n");
        ASSERT_TRUE(QDir().mkpath(icons + "/48x48/apps"));
        writeFile(dir.filePath("recorder"),
                  "#!/bin/sh\necho \"$1\" >> " + QFile::encodeName(startedPath()) + "\n", true);
        for (const Player& player : players) {
            // qRgb() sets the alpha byte, so 0xFFFF2020 is masked to give "xc:#ff2020". With eight
            // digits ImageMagick would read the last two as alpha and get another colour. The zero
            // padding keeps six digits for a colour whose red is small.
            vumo::test::runToolOrFail(
                "/usr/bin/convert",
                {"-size", "48x48", QStringLiteral("xc:#%1").arg(player.colour & 0xFFFFFF, 6, 16, QChar('0')),
                 icons + "/48x48/apps/" + player.icon + ".png"});
            writeFile(data + "/applications/" + player.id + ".desktop",
                      "[Desktop Entry]\nType=Application\nName=" + QByteArray(player.id) +
                          "\nExec=" + QFile::encodeName(dir.filePath("recorder")) + " " + player.id +
                          "\nIcon=" + player.icon + "\n");
        }
        // Comes last, so that the entries, icons and script are all in place when the executable
        // starts looking for players.
        ASSERT_TRUE(app.launch(R"("enabledWidgets": ["media"])"));
    }

    // The temporary folder is new for each test, so starts recorded by an earlier one are not
    // counted.
    QString startedPath() const { return dir.filePath("started.txt"); }
    QStringList started() const {
        QFile file(startedPath());
        return file.open(QIODevice::ReadOnly)
                   ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)
                   : QStringList();
    }
    QRect drawerArea(const QImage& shot) {
        // A strip 660 wide around the notch's centre: with the centre at 960 it covers x from 630
        // to 1289. Cutting it to the shot keeps the pixel reads within the image on a small
        // screen.
        return QRect(app.centre() - 330, 0, 660, 260).intersected(shot.rect());
    }

    QTemporaryDir dir;
    X11Session session;
    // Declared after the session and the folder, so it is destroyed before them.
    NotchApplication app;
};

TEST_F(MediaLaunchPromptOnNotch, ThePromptOffersTheInstalledPlayersAndATileStartsOne) {
    session.click(app.centre(), 4);
    QImage shot;
    std::optional<QRect> tiles[2];
    QString text;
    // The prompt takes time to appear, so each try takes a new shot. The variables are captured by
    // reference: the last try's values feed the failure message and, on success, the checks below.
    ASSERT_TRUE(waitUntil(
        [&] {
            shot = session.screenshot("media-launch-prompt");
            for (int index = 0; index < 2; ++index) {
                tiles[index] = patchOf(shot, drawerArea(shot), players[index].colour);
            }
            // Text recognition is the slow step, so it waits until both colours are on screen.
            if (!tiles[0] || !tiles[1]) {
                return false;
            }
            text = lettersOnly(vumo::test::foldedText(vumo::test::ocrText(shot, drawerArea(shot))));
            return text.contains("noappseemstoberunning") && text.contains("wannaopenone");
        },
        15000))
        << "tiles " << tiles[0].has_value() << tiles[1].has_value() << ", read: " << text.toStdString()
        << "\n"
        << app.output().toStdString();

    // Whole tiles side by side in the prompt's order, not a stray pixel of the colour.
    for (const auto& tile : tiles) {
        // Both optionals hold a value here, since the wait succeeds only with two patches found.
        EXPECT_GE(tile->width(), 28);
        EXPECT_GE(tile->height(), 28);
    }
    // right() is the last column of the first patch, so the second may begin in the very next one
    // but may not overlap it.
    EXPECT_LT(tiles[0]->right(), tiles[1]->left());
    EXPECT_LE(std::abs(tiles[0]->center().y() - tiles[1]->center().y()), 2);

    session.click(tiles[1]->center().x(), tiles[1]->center().y());
    // Waits for any start and compares afterwards, so that a wrong player shows up by its id in
    // the failure instead of as a timeout.
    EXPECT_TRUE(waitUntil([&] { return !started().isEmpty(); }, 10000)) << app.output().toStdString();
    EXPECT_EQ(started(), QStringList{players[1].id});
}

} // namespace
