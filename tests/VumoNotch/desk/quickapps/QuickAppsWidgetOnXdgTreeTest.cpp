// The real executable's quick apps widget over desktop entries and an icon theme in the user's own
// data folder: a found app shows its themed icon and gains its running dot while its program runs, an
// app whose entry is gone shows the dimmed placeholder, and a tile's click starts its app.
#include "support/NotchApplication.h"
#include "support/RunTool.h"
#include "support/WaitUntil.h"
#include "support/X11Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

using vumo::test::NotchApplication;
using vumo::test::waitUntil;
using vumo::test::X11Session;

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

bool near(QRgb pixel, QRgb colour, int tolerance) {
    return std::abs(qRed(pixel) - qRed(colour)) <= tolerance &&
           std::abs(qGreen(pixel) - qGreen(colour)) <= tolerance &&
           std::abs(qBlue(pixel) - qBlue(colour)) <= tolerance;
}

// The bounds of the pixels of `colour` in `area` of the shot, when there are any.
std::optional<QRect> patchOf(const QImage& shot, const QRect& area, QRgb colour, int tolerance) {
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (near(shot.pixel(x, y), colour, tolerance)) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds.isEmpty() ? std::nullopt : std::optional(bounds);
}

constexpr QRgb iconColour = qRgb(0xFF, 0x30, 0x30);
// The placeholder's ink (0x221F1D) at the missing tile's 35 % over the black panel.
constexpr QRgb dimmedPlaceholder = qRgb(0x0C, 0x0B, 0x0A);

class QuickAppsWidgetOnXdgTree : public ::testing::Test {
protected:
    void SetUp() override {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        ASSERT_FALSE(data.isEmpty());
        const QString icons = data + "/icons/hicolor";
        writeFile(icons + "/index.theme", "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n"
                                          "[48x48/apps]\nSize=48\nContext=Applications\nType=Fixed\n");
        ASSERT_TRUE(QDir().mkpath(icons + "/48x48/apps"));
        vumo::test::runToolOrFail(
            "/usr/bin/convert", {"-size", "48x48", "xc:#ff3030", icons + "/48x48/apps/fixture-recorder.png"});
        // Runs until the test lets it go, recording that it started.
        writeFile(dir.filePath("recorder"),
                  "#!/bin/sh\necho started >> " + QFile::encodeName(startedPath()) + "\nwhile [ ! -e " +
                      QFile::encodeName(stopPath()) + " ]; do sleep 0.1; done\n",
                  true);
        writeFile(data + "/applications/org.vumo.Recorder.desktop",
                  "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" +
                      QFile::encodeName(dir.filePath("recorder")) + "\nIcon=fixture-recorder\n");
        // The second app's entry is nowhere.
        writeFile(
            data + "/Vumo/quickapps.json",
            R"([{"id": "6F1C2D3E-4A5B-4C6D-8E7F-101112131415", "bundleID": "org.vumo.Recorder", "name": "Recorder"},
                      {"id": "0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3", "bundleID": "org.vumo.Gone", "name": "Gone"}])");
        ASSERT_TRUE(app.launch(R"("enabledWidgets": ["quickApps"])"));
    }
    void TearDown() override { writeFile(stopPath(), "stop"); }

    QString startedPath() const { return dir.filePath("started.txt"); }
    QString stopPath() const { return dir.filePath("stop"); }
    int startCount() const {
        QFile file(startedPath());
        return file.open(QIODevice::ReadOnly) ? static_cast<int>(file.readAll().count('\n')) : 0;
    }
    QRect drawerArea(const QImage& shot) {
        return QRect(app.centre() - 330, 0, 660, 260).intersected(shot.rect());
    }
    // Whether the running dot lights below the icon found at `icon`.
    bool dotLit(const QImage& shot, const QRect& icon) {
        const QRect below(icon.center().x() - 3, icon.bottom() + 1, 7, 10);
        return patchOf(shot, below, qRgb(0xCF, 0xC8, 0xBF), 40).has_value(); // the stone of the dot
    }

    QTemporaryDir dir;
    X11Session session;
    NotchApplication app;
};

TEST_F(QuickAppsWidgetOnXdgTree, TilesShowFoundAndMissingAppsAndTheRunningDotFollowsTheLaunchedApp) {
    session.click(app.centre(), 4);
    QImage shot;
    std::optional<QRect> icon;
    std::optional<QRect> placeholder;
    ASSERT_TRUE(waitUntil(
        [&] {
            shot = session.screenshot("quick-apps-widget");
            const std::optional<QRect> before = icon;
            icon = patchOf(shot, drawerArea(shot), iconColour, 12);
            // Found where it was a moment ago: the drawer has finished opening.
            if (!icon || icon != before) {
                return false;
            }
            // The missing app's tile, to the right on the same row.
            const QRect rightOf(icon->right() + 1, icon->top(), 120, icon->height());
            placeholder = patchOf(shot, rightOf.intersected(shot.rect()), dimmedPlaceholder, 3);
            return placeholder.has_value();
        },
        15000))
        << "icon " << icon.has_value() << "\n"
        << app.output().toStdString();
    // A whole tile of each, side by side.
    EXPECT_GE(icon->width(), 40);
    EXPECT_GE(placeholder->width(), 40);
    EXPECT_LE(std::abs(icon->center().y() - placeholder->center().y()), 2);
    EXPECT_FALSE(dotLit(shot, *icon)) << "nothing runs yet";

    session.click(icon->center().x(), icon->center().y());
    ASSERT_TRUE(waitUntil([&] { return startCount() == 1; }, 10000)) << app.output().toStdString();
    // Away from the tile, so neither its lift nor its help text covers the dot.
    session.moveMouse(icon->center().x() + 200, icon->bottom() + 40);
    EXPECT_TRUE(waitUntil([&] { return dotLit(session.screenshot("quick-apps-running"), *icon); }, 10000))
        << app.output().toStdString();

    writeFile(stopPath(), "stop");
    EXPECT_TRUE(waitUntil([&] { return !dotLit(session.screenshot("quick-apps-quit"), *icon); }, 10000))
        << app.output().toStdString();

    // The gap beside the icon belongs to the tile too.
    QFile::remove(stopPath());
    const QImage settled = session.screenshot("quick-apps-settled");
    const std::optional<QRect> resting = patchOf(settled, drawerArea(settled), iconColour, 12);
    ASSERT_TRUE(resting.has_value());
    session.click(resting->left() - 3, resting->center().y());
    EXPECT_TRUE(waitUntil([&] { return startCount() == 2; }, 10000)) << app.output().toStdString();
}

} // namespace
