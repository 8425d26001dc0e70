// The Quick Apps, Buddy and Reminders panes of the real executable on a private X server, over an XDG
// applications tree and icon theme the test writes: what each pane reads (OCR), what its controls
// store (quickapps.json, the settings file), and the running notch's buddy following at once. The
// open dialog behind "Choose…" is left to the model's tests.
#include "SettingsPaneOnX11.h"
#include "support/NotchApplication.h"
#include "support/OcrText.h"
#include "support/RunTool.h"
#include "support/WaitUntil.h"
#include "support/X11Session.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <optional>

namespace {

using vumo::test::findPhrase;
using vumo::test::NotchApplication;
using vumo::test::readFolded;
using vumo::test::waitUntil;
using vumo::test::X11Session;

void writeFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(text), text.size());
}

bool near(QRgb pixel, QRgb colour, int tolerance) {
    return std::abs(qRed(pixel) - qRed(colour)) <= tolerance &&
           std::abs(qGreen(pixel) - qGreen(colour)) <= tolerance &&
           std::abs(qBlue(pixel) - qBlue(colour)) <= tolerance;
}

// The bounds of the pixels of `colour` in `area` of the shot, when there are any.
std::optional<QRect> patchOf(const QImage& shot, const QRect& area, QRgb colour) {
    QRect bounds;
    const QRect inside = area.intersected(shot.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (near(shot.pixel(x, y), colour, 16)) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds.isEmpty() ? std::nullopt : std::optional(bounds);
}

struct Fixture {
    const char* id;
    const char* name;
    QRgb colour;
};
// Installed, in the user's data folder, each with its icon in the theme; named to come before the
// system's own applications.
const Fixture installed[] = {{"org.vumo.Alpha", "Aa Alpha Fixture", qRgb(0xFF, 0x30, 0x30)},
                             {"org.vumo.Bravo", "Ab Bravo Fixture", qRgb(0x30, 0xE0, 0x30)},
                             {"org.vumo.Charlie", "Ac Charlie Fixture", qRgb(0x30, 0x60, 0xFF)}};

QByteArray entry(const Fixture& app) {
    return QByteArray("[Desktop Entry]\nType=Application\nName=") + app.name +
           "\nExec=true\nIcon=" + QByteArray(app.id).toLower().replace('.', '-') + "\n";
}

// The windows of the application on screen now, each with its frame.
std::map<QString, QRect> visibleWindows(X11Session& session) {
    return session.visibleWindows({"--class", "VumoNotch"});
}

// These panes are read from 100 pt down, nearer their header than the other panes.
constexpr int appsHeader = 100;

class AppsPanesOnX11 : public vumo::test::SettingsPaneOnX11 {
protected:
    void SetUp() override {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        ASSERT_FALSE(data.isEmpty());
        const QString icons = data + "/icons/hicolor";
        ASSERT_TRUE(QDir().mkpath(icons + "/48x48/apps"));
        writeFile(icons + "/index.theme", "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n"
                                          "[48x48/apps]\nSize=48\nContext=Applications\nType=Fixed\n");
        const auto write = [&](const Fixture& app, const QString& folder) {
            const QString icon = QString::fromLatin1(app.id).toLower().replace('.', '-');
            vumo::test::runToolOrFail("/usr/bin/convert",
                                      {"-size", "48x48", "xc:" + QColor(app.colour).name(),
                                       icons + "/48x48/apps/" + icon + ".png"});
            writeFile(folder + "/" + app.id + ".desktop", entry(app));
        };
        for (const Fixture& app : installed) {
            write(app, data + "/applications");
        }
    }
    void TearDown() override { app.quit(); }

    int columnLeft() const { return frame.x() + 230 + 28; }
    int columnRight() const { return columnLeft() + std::min(frame.width() - 230, 760) - 2 * 28; }

    // Where the phrase shows in the pane's column; none when it does not within the wait.
    std::optional<QPoint> find(const QString& phrase, const QString& shot, QRect area = {}) {
        std::optional<QPoint> at;
        waitUntil([&] {
            at = findPhrase(session.screenshot(shot), area.isNull() ? paneArea(appsHeader) : area, phrase);
            return at.has_value();
        });
        return at;
    }
    QString reads(const QString& shot) {
        return QString::fromStdString(readFolded(session.screenshot(shot), paneArea(appsHeader)));
    }
    void clickPhrase(const QString& phrase, const QString& shot) {
        const auto at = find(phrase, shot);
        ASSERT_TRUE(at) << "no \"" << phrase.toStdString() << "\" in: " << reads(shot).toStdString();
        session.click(at->x(), at->y());
    }
    // Turns the mouse wheel over the pane until `phrase` shows.
    std::optional<QPoint> scrollTo(const QString& phrase, const QString& shot) {
        std::optional<QPoint> at;
        for (int turn = 0; turn < 12 && !at; ++turn) {
            at = findPhrase(session.screenshot(shot), paneArea(appsHeader), phrase);
            if (!at) {
                session.run("/usr/bin/xdotool",
                            {"mousemove", QString::number(columnLeft() + 100),
                             QString::number(frame.center().y()), "click", "--repeat", "3", "5"});
                waitUntil([] { return false; }, 300);
            }
        }
        // On a slow machine the pane may still be scrolling: the place counts once two shots agree.
        if (at) {
            std::optional<QPoint> previous;
            waitUntil([&] {
                previous = at;
                at = findPhrase(session.screenshot(shot), paneArea(appsHeader), phrase);
                return at && previous && *at == *previous;
            });
        }
        return at;
    }

    // The app ids in quickapps.json, in its order.
    static QStringList quickApps() {
        QFile file(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                   "/Vumo/quickapps.json");
        QStringList ids;
        if (file.open(QIODevice::ReadOnly)) {
            for (const auto value : QJsonDocument::fromJson(file.readAll()).array()) {
                ids.append(value.toObject().value("bundleID").toString());
            }
        }
        return ids;
    }
    ::testing::AssertionResult listsSoon(const QStringList& ids) {
        if (waitUntil([&] { return quickApps() == ids; }, 20000)) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "quickapps.json holds " << quickApps().join(", ").toStdString();
    }

    // The buddy's window under the notch, when one shows.
    std::optional<QRect> buddyWindow() {
        for (const auto& [id, window] : visibleWindows(session)) {
            if (window.size() == QSize(132, 132) || window.size() == QSize(236, 208)) {
                return window;
            }
        }
        return std::nullopt;
    }

    QTemporaryDir dir;
};

TEST_F(AppsPanesOnX11, QuickAppsListsTheInstalledAppsWithIconsAndEveryChangeReachesTheFile) {
    ASSERT_TRUE(launchOn("quickApps"));
    QString read;
    EXPECT_TRUE(waitUntil([&] {
        read = reads("quick-apps-pane");
        return read.contains("on the desk") && read.contains("installed apps") &&
               read.contains("alpha fixture") && read.contains("bravo fixture") &&
               read.contains("charlie fixture");
    })) << read.toStdString();

    // Each fixture's row is found by its icon, drawn in its own colour.
    std::map<QRgb, QRect> rows;
    const auto iconsWhere = [&](const std::function<bool()>& placed) {
        return waitUntil(
            [&] {
                const QImage shot = session.screenshot("quick-apps-icons");
                rows.clear();
                for (const Fixture& fixture : installed) {
                    const auto patch = patchOf(shot, paneArea(appsHeader), fixture.colour);
                    if (!patch || patch->width() < 16) {
                        return false;
                    }
                    rows[fixture.colour] = *patch;
                }
                return placed();
            },
            20000);
    };
    const QRgb alpha = installed[0].colour, bravo = installed[1].colour, charlie = installed[2].colour;
    const auto y = [&](QRgb colour) { return rows.at(colour).center().y(); };
    // Rows of one list lie 38 apart; the cards' gap is wider.
    ASSERT_TRUE(iconsWhere([&] { return y(bravo) - y(alpha) < 50 && y(charlie) - y(bravo) < 50; }))
        << "icons missing";

    session.click(rows.at(alpha).center().x(), y(alpha));
    ASSERT_TRUE(listsSoon({"org.vumo.Alpha"}));
    ASSERT_TRUE(iconsWhere([&] { return y(bravo) - y(alpha) > 60; })) << "Alpha is not on the Desk";
    session.click(rows.at(bravo).center().x(), y(bravo));
    ASSERT_TRUE(listsSoon({"org.vumo.Alpha", "org.vumo.Bravo"}));
    ASSERT_TRUE(iconsWhere([&] { return y(charlie) - y(bravo) > 60; })) << "Bravo is not on the Desk";

    // Bravo's up arrow, left of its icon: it swaps with Alpha.
    session.click(columnLeft() + 14 + 7, y(bravo) - 6);
    ASSERT_TRUE(listsSoon({"org.vumo.Bravo", "org.vumo.Alpha"}));
    ASSERT_TRUE(iconsWhere([&] { return y(alpha) > y(bravo); }));

    // Alpha's button at the row's end removes it; it comes back to the top of the installed apps.
    session.click(columnRight() - 14 - 6, y(alpha));
    ASSERT_TRUE(listsSoon({"org.vumo.Bravo"}));
    EXPECT_TRUE(iconsWhere([&] { return y(alpha) - y(bravo) > 60 && y(charlie) - y(alpha) < 50; }));
}

TEST_F(AppsPanesOnX11, TheBuddySwitchHangsTheBuddyItsSideMovesItAndATypedEmojiReachesIt) {
    ASSERT_TRUE(launchOn("buddy", R"("buddyEnabled": false)"));
    const int centre = app.centre();
    for (const char* phrase : {"Hang a buddy off the notch", "Spider", "Astronaut"}) {
        EXPECT_TRUE(find(phrase, "buddy-pane")) << phrase << " in: " << reads("buddy-pane").toStdString();
    }
    EXPECT_FALSE(buddyWindow()) << "no buddy while it is off";

    // The row's switch at the card's trailing end.
    const auto label = find("Hang a buddy off the notch", "buddy-pane-off");
    ASSERT_TRUE(label);
    session.click(columnRight() - 12 - 17, label->y());
    std::optional<QRect> buddy;
    ASSERT_TRUE(waitUntil([&] { return (buddy = buddyWindow()).has_value(); }, 20000))
        << NotchApplication::logText().toStdString();
    EXPECT_LE(std::abs(buddy->top()), 40) << buddy->y();
    EXPECT_GT(buddy->center().x(), centre) << "hangs off the right end by default";
    EXPECT_TRUE(NotchApplication::savedSettings().value("buddyEnabled").toBool());

    const auto end = scrollTo("Which end", "buddy-pane-scrolled");
    ASSERT_TRUE(end) << reads("buddy-pane-scrolled").toStdString();
    clickPhrase("Left", "buddy-pane-left");
    EXPECT_TRUE(waitUntil([&] {
        buddy = buddyWindow();
        return buddy && buddy->center().x() < centre;
    })) << "moves to the left end";

    clickPhrase("Your own", "buddy-pane-custom");
    // The field's box at the row's trailing end: 68 wide, 12 in from the card's edge. The keys go to
    // whatever holds the focus: on a slow machine the click may not have given it yet, or the row may
    // still have been moving when it was found, so the whole edit, which ends the same however often
    // it runs, goes again.
    const auto emojiSaved = [] {
        return NotchApplication::savedSettings().value("buddyEmoji").toString() ==
               QStringLiteral("\U0001F408");
    };
    for (int attempt = 0; attempt < 4 && !emojiSaved(); ++attempt) {
        const auto field = find("What to hang", "buddy-pane-field");
        ASSERT_TRUE(field) << reads("buddy-pane-field").toStdString();
        session.click(columnRight() - 12 - 34, field->y() + 8);
        waitUntil([] { return false; }, 500);
        session.run("/usr/bin/xdotool", {"key", "ctrl+a", "BackSpace", "U1F408"});
        waitUntil(emojiSaved, 8000);
    }
    EXPECT_TRUE(emojiSaved())
        << NotchApplication::savedSettings().value("buddyEmoji").toString().toStdString()
        << "\nthe pane reads: " << reads("buddy-pane-typed").toStdString();
    EXPECT_TRUE(buddyWindow()) << "the buddy still hangs";
    EXPECT_EQ(NotchApplication::savedSettings().value("buddyCharacter").toString(), "custom");
}

TEST_F(AppsPanesOnX11, PreviewShowsTheSignAndStartAndStopDriveThePomodorosTitle) {
    ASSERT_TRUE(launchOn("reminders", R"("buddyEnabled": true)"));
    const int centre = app.centre();
    for (const char* phrase :
         {"Nudges", "Let the buddy remind me", "Drink some water", "Stand up, stretch"}) {
        EXPECT_TRUE(find(phrase, "reminders-pane"))
            << phrase << " in: " << reads("reminders-pane").toStdString();
    }
    clickPhrase("Preview", "reminders-preview");
    // The sign hangs under the notch with the reminder's text.
    const QRect notchArea(centre - 300, 0, 600, 230);
    EXPECT_TRUE(waitUntil([&] { return buddyWindow() && buddyWindow()->size() == QSize(236, 208); }, 20000));
    EXPECT_TRUE(find("Drink some water", "reminders-sign", notchArea))
        << readFolded(session.screenshot("reminders-sign"), notchArea);

    // The pomodoro row lies further down, right above the "Focus block" slider; its button is at the
    // end of its label's line.
    const auto slider = scrollTo("Focus block", "reminders-scrolled");
    ASSERT_TRUE(slider) << reads("reminders-scrolled").toStdString();
    const QRect label(columnLeft(), slider->y() - 64, 400, 30);
    const auto pomodoro = find("Pomodoro", "reminders-pomodoro-row", label);
    ASSERT_TRUE(pomodoro) << reads("reminders-pomodoro-row").toStdString();
    // The button, "Start" or "Stop", at the end of the label's line, 12 in from the card's edge.
    const QPoint button(columnRight() - 12 - 22, pomodoro->y());
    session.click(button.x(), button.y());
    EXPECT_TRUE(find("left", "reminders-running", label)) << reads("reminders-running").toStdString();

    session.click(button.x(), button.y());
    EXPECT_TRUE(find("Pomodoro", "reminders-stopped", label)) << reads("reminders-stopped").toStdString();
}

} // namespace
