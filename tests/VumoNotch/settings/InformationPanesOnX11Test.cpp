// The Calendar, Shortcuts and Clipboard panes of the real executable on a private X server, with a
// private evolution-data-server, a Shortcuts folder written here and xclip taking the clipboard: what
// each pane reads (OCR), what its controls store or delete, and the open Desk following.
#include "SettingsPaneOnX11.h"
#include "support/EdsCalendars.h"
#include "support/NotchApplication.h"
#include "support/OcrText.h"
#include "support/RunTool.h"
#include "support/WaitUntil.h"
#include "support/X11Session.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using vumo::test::findPhrase;
using vumo::test::NotchApplication;
using vumo::test::readFolded;
using vumo::test::waitUntil;
using vumo::test::X11Session;

bool writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions permissions = {}) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        return false;
    }
    file.close();
    return permissions == QFile::Permissions{} || file.setPermissions(permissions);
}

QString dataFolder() {
    return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Vumo");
}

QByteArray event(const char* uid, const char* title, const QDateTime& start) {
    const auto utc = [](const QDateTime& at) {
        return at.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
    };
    return "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Vumo tests//EN\nBEGIN:VEVENT\nUID:" + QByteArray(uid) +
           "\nDTSTAMP:20260101T000000Z\nDTSTART:" + utc(start) + "\nDTEND:" + utc(start.addSecs(1800)) +
           "\nSUMMARY:" + title + "\nEND:VEVENT\nEND:VCALENDAR\n";
}

class InformationPanesOnX11 : public vumo::test::SettingsPaneOnX11 {
protected:
    static void SetUpTestSuite() {
        const QString runtime = qEnvironmentVariable("VUMO_TEST_RUNTIME");
        ASSERT_FALSE(runtime.isEmpty()) << "VUMO_TEST_RUNTIME is not set";
        // Two calendars with an event each, both later today. Events that would run past midnight are
        // multi-day, which the Desk leaves out by default, so late in the evening they are tomorrow's.
        QDateTime soon = QDateTime::currentDateTime().addSecs(2 * 3600);
        if (soon.addSecs(600 + 1800).date() != QDate::currentDate()) {
            soon = QDateTime(QDate::currentDate().addDays(1), QTime(9, 0));
        }
        ASSERT_TRUE(writeFile(runtime + "/home.ics", event("dentist", "Dentist", soon)));
        ASSERT_TRUE(writeFile(runtime + "/work.ics", event("standup", "Standup", soon.addSecs(600))));
        calendars = new vumo::test::EdsCalendars;
        ASSERT_TRUE(calendars->addLocalCalendar("vumo-home", "Home", runtime + "/home.ics", "#e05050"));
        ASSERT_TRUE(calendars->addLocalCalendar("vumo-work", "Work", runtime + "/work.ics", "#3366ff"));
    }
    static void TearDownTestSuite() {
        delete calendars;
        calendars = nullptr;
    }

    void TearDown() override {
        app.quit();
        if (owner) {
            owner->kill();
            owner->waitForFinished();
        }
    }

    // The right edge of the pane's cards.
    int columnRight() const { return frame.x() + 230 + 28 + std::min(frame.width() - 230, 760) - 2 * 28; }
    std::optional<QPoint> find(const QString& phrase, const QString& shot, QRect area = {}) {
        std::optional<QPoint> at;
        waitUntil(
            [&] {
                at = findPhrase(session.screenshot(shot), area.isNull() ? paneArea() : area, phrase);
                return at.has_value();
            },
            20000);
        return at;
    }
    void clickPhrase(const QString& phrase, const QString& shot) {
        const auto at = find(phrase, shot);
        ASSERT_TRUE(at) << "no \"" << phrase.toStdString()
                        << "\" in: " << readFolded(session.screenshot(shot), paneArea());
        session.click(at->x(), at->y());
    }
    // The switch (or button) at the end of the row labelled `label`.
    void clickEndOf(const QString& label, const QString& shot, int inset = 12 + 17) {
        const auto at = find(label, shot);
        ASSERT_TRUE(at) << "no \"" << label.toStdString()
                        << "\" in: " << readFolded(session.screenshot(shot), paneArea());
        session.click(columnRight() - inset, at->y());
    }

    // The Desk opened by a click on the notch and read; the settings window is left as it is.
    std::string deskText(const QString& shot) {
        const int centre = app.centre();
        session.click(centre, 4);
        waitUntil([&] { return app.lastState() == "open"; });
        std::string text;
        std::string before;
        waitUntil(
            [&] {
                before = std::exchange(
                    text, readFolded(session.screenshot(shot), QRect(centre - 300, 30, 600, 200)));
                return !text.empty() && text == before;
            },
            20000);
        // Closed again by a click beside it, on the bare screen.
        session.click(centre + 500, 700);
        waitUntil([&] { return app.lastState() != "open"; });
        return text;
    }
    static bool contains(const std::string& text, const char* part) {
        return text.find(part) != std::string::npos;
    }

    static QJsonArray visibleCalendars() {
        return NotchApplication::savedSettings().value("visibleCalendars").toArray();
    }

    // Another application takes the clipboard with one kind of content from a file.
    void copy(const QString& type, const QString& file) {
        auto previous = std::move(owner);
        owner = std::make_unique<QProcess>();
        owner->start("/usr/bin/xclip", {"-selection", "clipboard", "-t", type, "-i", file, "-quiet"});
        ASSERT_TRUE(owner->waitForStarted());
        if (previous) {
            EXPECT_TRUE(waitUntil([&] { return previous->state() == QProcess::NotRunning; }));
        }
    }
    static QStringList copiedImages() {
        return QDir(dataFolder() + "/Clipboard").entryList({"*.png"}, QDir::Files);
    }

    static inline vumo::test::EdsCalendars* calendars = nullptr;
    std::unique_ptr<QProcess> owner;
};

TEST_F(InformationPanesOnX11, ACalendarSwitchedOffLosesItsEventsOnTheDeskAndSelectAllAndClearStoreTheSet) {
    ASSERT_TRUE(launchOn("calendar", R"("enabledWidgets": ["calendar"], "widgetOrder": ["calendar"])"));
    ASSERT_TRUE(find("Home", "calendar-pane"));
    ASSERT_TRUE(find("Work", "calendar-pane"));
    std::string desk = deskText("calendar-desk-all");
    EXPECT_TRUE(contains(desk, "dentist") && contains(desk, "standup")) << desk;

    clickEndOf("Work", "calendar-pane-work");
    // The data server's own calendars stay listed by name beside Home; Work is gone.
    const auto workHidden = [] {
        const QJsonArray stored = visibleCalendars();
        return stored.contains(QStringLiteral("vumo-home")) && !stored.contains(QStringLiteral("vumo-work"));
    };
    ASSERT_TRUE(waitUntil(workHidden))
        << "stored: " << QJsonDocument(visibleCalendars()).toJson().toStdString();
    desk = deskText("calendar-desk-home");
    EXPECT_TRUE(contains(desk, "dentist")) << desk;
    EXPECT_FALSE(contains(desk, "standup")) << desk;

    clickPhrase("Clear", "calendar-pane-clear");
    ASSERT_TRUE(waitUntil([] { return visibleCalendars() == QJsonArray{QString(QChar(0)) + "none"}; }))
        << "stored: " << QJsonDocument(visibleCalendars()).toJson().toStdString();
    clickPhrase("Select All", "calendar-pane-all");
    ASSERT_TRUE(waitUntil([] { return visibleCalendars().isEmpty(); }));
    desk = deskText("calendar-desk-again");
    EXPECT_TRUE(contains(desk, "standup")) << desk;
}

TEST_F(InformationPanesOnX11, TheFolderShortcutsAreListedAndOneAddedShowsOnTheDeskUntilRemoved) {
    const QString folder = dataFolder() + "/Shortcuts/";
    for (const char* name : {"Backup Photos", "Clean Downloads"}) {
        ASSERT_TRUE(writeFile(folder + name, "#!/bin/sh\nexit 0\n",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    ASSERT_TRUE(launchOn("shortcuts", R"("hasSeededShortcuts": true, "enabledWidgets": ["shortcuts"],
                                          "widgetOrder": ["shortcuts"])"));
    ASSERT_TRUE(find("No shortcuts chosen yet", "shortcuts-pane"));
    ASSERT_TRUE(find("Backup Photos", "shortcuts-pane"));
    clickPhrase("Clean Downloads", "shortcuts-pane-add");
    // Once on the Desk it leaves the lower list: the row comes back in the upper card.
    ASSERT_TRUE(waitUntil(
        [&] { return !find("No shortcuts chosen yet", "shortcuts-pane-added", paneArea()); }, 20000));
    std::string desk = deskText("shortcuts-desk-added");
    EXPECT_TRUE(contains(desk, "clean downloads")) << desk;

    // Its remove button ends the first row of the upper card.
    clickEndOf("Clean Downloads", "shortcuts-pane-remove", 14 + 9);
    ASSERT_TRUE(find("No shortcuts chosen yet", "shortcuts-pane-removed"));
    desk = deskText("shortcuts-desk-removed");
    EXPECT_FALSE(contains(desk, "clean downloads")) << desk;
}

TEST_F(InformationPanesOnX11, PersistenceOffDeletesTheFileAndClearingEmptiesTheDeskAndDeletesImages) {
    ASSERT_TRUE(launchOn("clipboard", R"("clipboardPersists": true, "enabledWidgets": ["clipboard"],
                                         "widgetOrder": ["clipboard"])"));
    const QString store = dataFolder() + "/clipboard.json";
    const QString runtime = qEnvironmentVariable("VUMO_TEST_RUNTIME");
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(runtime + "/red.png"));
    ASSERT_TRUE(writeFile(runtime + "/words.txt", "Quarterly figures"));
    ASSERT_NO_FATAL_FAILURE(copy("image/png", runtime + "/red.png"));
    ASSERT_TRUE(waitUntil([] { return copiedImages().size() == 1; }, 20000));
    ASSERT_NO_FATAL_FAILURE(copy("UTF8_STRING", runtime + "/words.txt"));
    ASSERT_TRUE(waitUntil([&] { return QFile(store).exists() && QFile(store).size() > 2; }, 20000));

    ASSERT_TRUE(find("Keep history after quitting", "clipboard-pane"));
    clickEndOf("Keep history after quitting", "clipboard-pane-persist");
    ASSERT_TRUE(waitUntil([&] { return !QFile::exists(store); }, 20000));
    EXPECT_EQ(copiedImages().size(), 1) << "the history itself stays";
    std::string desk = deskText("clipboard-desk-kept");
    EXPECT_TRUE(contains(desk, "quarterly figures")) << desk;

    // Dark on its light capsule, the button reads poorly: it lies 18 below the privacy card, whose last
    // line ends 14 above the card's edge.
    const auto lastLine = find("Clearing the list deletes", "clipboard-pane-clear");
    ASSERT_TRUE(lastLine) << readFolded(session.screenshot("clipboard-pane-clear"), paneArea());
    session.click(frame.x() + 230 + 28 + 30, lastLine->y() + 6 + 14 + 18 + 12);
    ASSERT_TRUE(waitUntil([] { return copiedImages().isEmpty(); }, 20000));
    desk = deskText("clipboard-desk-cleared");
    EXPECT_FALSE(contains(desk, "quarterly figures")) << desk;

    // A history not kept leaves no picture behind at quit either.
    ASSERT_NO_FATAL_FAILURE(copy("image/png", runtime + "/red.png"));
    ASSERT_TRUE(waitUntil([] { return copiedImages().size() == 1; }, 20000));
    app.quit();
    EXPECT_TRUE(copiedImages().isEmpty());
    EXPECT_FALSE(QFile::exists(store));
}

} // namespace
