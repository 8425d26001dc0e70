// The notes widget of the real executable, alone on its Desk, on the test's X server and mirroring
// its store to a private PostgreSQL: what is typed lands in the store file (read with the sqlite3
// tool), and a note written by a second computer (a sync stack of the application's own in this
// test, on the same database) shows in the widget (OCR) without this computer's revision being
// written again.
#include "support/NotchApplication.h"
#include "support/OcrText.h"
#include "support/RunTool.h"
#include "support/SecondComputer.h"
#include "support/WaitUntil.h"
#include "support/X11Session.h"

#include <gtest/gtest.h>

using vumo::test::NotchApplication;
using vumo::test::waitUntil;
using vumo::test::X11Session;

namespace vumo::app {
namespace {

using test::cloud::syncMs;
using test::cloud::urlFor;

const QString password = QStringLiteral("notes-7342-geheim");

class NotesWidgetOnPostgres : public ::testing::Test {
protected:
    // "deviceID|text|editedAt" of every stored revision of the note, one a line.
    static QString storedRevisions() {
        const QString store = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Vumo/Vumo.store");
        return test::runTool(
                   "/usr/bin/sqlite3",
                   {store, "SELECT deviceID, text, editedAt FROM SyncedNoteRevision ORDER BY deviceID"})
            .output.trimmed();
    }

    // The drawer below its header, where the widget is.
    QRect drawer() { return {app.centre() - 270, 34, 540, 150}; }
    QString screen(const char* shotName) {
        const QImage shot = session.screenshot(QString::fromUtf8(shotName));
        return vumo::test::ocrWords(test::foldedText(test::ocrText(shot, drawer())));
    }
    bool shows(const QString& text, const char* shotName) {
        return waitUntil([&] { return screen(shotName).contains(text); });
    }

    X11Session session;
    NotchApplication app;
};

TEST_F(NotesWidgetOnPostgres, TypingIsSavedAndAnotherComputersNoteShowsWithoutBeingSavedBack) {
    ASSERT_NO_FATAL_FAILURE(test::cloud::makeDatabase(password));
    ASSERT_TRUE(app.launch(R"("enabledWidgets": ["notes"], "widgetOrder": ["notes"], "cloudDatabaseURL": ")" +
                           urlFor(0).toUtf8() + "\""));
    ASSERT_TRUE(waitUntil([] { return NotchApplication::logged("push registered"); }, syncMs))
        << NotchApplication::logText().toStdString();

    session.click(app.centre(), 4);
    ASSERT_TRUE(shows("notes", "notes-opened")) << screen("notes-opened").toStdString();
    session.click(drawer().center().x(), drawer().center().y());
    session.run("/usr/bin/xdotool", {"type", "--delay", "20", "Buy oat milk"});
    ASSERT_TRUE(waitUntil([] { return storedRevisions().contains("|Buy oat milk|"); }))
        << storedRevisions().toStdString();
    EXPECT_TRUE(shows("buy oat milk", "notes-typed")) << screen("notes-typed").toStdString();
    const QString ownRevision = storedRevisions();
    ASSERT_EQ(ownRevision.count(QLatin1Char('\n')), 0) << "one revision, this computer's";

    test::SecondComputer other;
    ASSERT_NO_FATAL_FAILURE(other.start());
    ASSERT_TRUE(waitUntil([&] { return other.hears(); }, syncMs));
    other.repository().saveNote(QStringLiteral("Call the vet"));

    // Both computers' texts, merged, in one reading: a single reading can catch the editor mid-update.
    ASSERT_TRUE(waitUntil([&] {
        const QString shown = screen("notes-arrived");
        return shown.contains("call the vet") && shown.contains("buy oat milk");
    })) << screen("notes-arrived").toStdString()
        << "\n"
        << storedRevisions().toStdString() << "\n"
        << NotchApplication::logText().toStdString() << app.output().toStdString();
    // The store holds the other computer's revision now; this computer's is as it was typed, with the
    // time it was typed.
    EXPECT_TRUE(waitUntil([] { return storedRevisions().contains("Beta|Call the vet|"); }))
        << storedRevisions().toStdString();
    EXPECT_TRUE(storedRevisions().contains(ownRevision)) << storedRevisions().toStdString();

    // Closing the drawer saves nothing: every edit was handed over.
    session.run("/usr/bin/xdotool", {"key", "Escape"});
    session.run("/usr/bin/xdotool", {"key", "Escape"});
    EXPECT_TRUE(waitUntil([&] { return app.lastState() != "open"; })) << app.lastState().toStdString();
    EXPECT_TRUE(storedRevisions().contains(ownRevision)) << storedRevisions().toStdString();
    EXPECT_FALSE(app.output().contains("qrc:/VumoDesk/Notes")) << app.output().toStdString();
}

} // namespace
} // namespace vumo::app
