/*
 * Drives the notes widget's QML with synthetic clicks and keys and compares what the editor shows
 * with what reaches the store. Two repositories share one in-memory record store: the hub gets the
 * first, and the second plays another machine whose text comes in through arrive(). Typed text is
 * saved only once typing pauses or the widget is hidden, so a test moves the scheduler on with
 * pause() before it reads the note back. load() has to succeed before type(), click() or cursor()
 * is used, because they reach through root and editor without a null check.
 */
#include "VumoNotch/NotchSurfaceFixture.h"
#include "VumoNotch/ui/RudaWidgetQml.h"

#include "VumoKit/fake/FixedReduceMotion.h"
#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/RudaViews.h"
#include "VumoNotch/desk/notes/NotesWidgetPresenter.h"
#include "VumoPlatform/pasteboard/GeneralPasteboard.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "VumoSync/fake/MemoryRecordStore.h"
#include "VumoSync/repository/RudaRepository.h"
#include "VumoSync/store/ModelContext.h"
#include "VumoUI/tokens/Vumo.h"
#include "support/ClipboardQuestions.h"
#include "support/OcrText.h"
#include "support/QmlScene.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace vumo::app {
namespace {

namespace tokens = ui::Vumo;
using test::findItem;

// The presenter is reached under the name load() registers, so the two must match. A test sets
// `shown` to false to hide the widget without destroying it.
constexpr const char* notesScene = R"(
import QtQuick
import VumoNotch
import VumoDesk
Rectangle {
    color: "black"
    property bool shown: true
    NotesWidget { anchors.fill: parent; anchors.margins: 4; visible: parent.shown; presenter: notesPresenter }
})";

class NotesWidgetQml : public RudaWidgetQml {
public:
    // The body runs after the members below are built, so the hub receives the address of a
    // finished repository. The presenter is older than this call and has to pick the repository up
    // from it.
    NotesWidgetQml() { hub().setRepository(&repository); }

    QQuickItem* load(QSize size = {200, 110}) {
        root = show(scene, "notesPresenter", &presenter, notesScene, size);
        if (root != nullptr) {
            // Keys go to the window's focus item, and an item has active focus only in an active
            // window.
            root->window()->requestActivate();
            editor = findItem(root, "noteEditor");
        }
        return root;
    }
    void type(const char* text) {
        // Sends one press and release per character, so the text has to be plain single-byte
        // characters.
        for (const char* c = text; *c != '\0'; ++c) {
            QTest::keyClick(root->window(), *c);
        }
    }
    void click(QPoint at) { QTest::mouseClick(root->window(), Qt::LeftButton, {}, at); }
    // Moves the scheduler by exactly the presenter's delay, so a test never really waits and a
    // save falls due at once.
    void pause() { scheduler.advance(NotesWidgetPresenter::typingPause); }
    // Another machine's text, merged in as the repository reads the store again.
    void arrive(const QString& text) {
        otherMachine.saveNote(text);
        // Counted here so that ownSaves() can take it off the shared store's total.
        ++othersSaves;
        repository.refresh();
    }
    // Both repositories save into the same records: after four arrivals and one typed save the
    // store has counted 5, and 5 - 4 leaves 1. A direct repository.saveNote() in a test counts as
    // an own save.
    int ownSaves() const { return records->saveCount() - othersSaves; }
    int cursor() const { return editor->property("cursorPosition").toInt(); }

    // Declared before the repositories, whose initializers copy this pointer.
    std::shared_ptr<sync::MemoryRecordStore> records = std::make_shared<sync::MemoryRecordStore>();
    sync::RudaRepository repository{
        std::make_shared<sync::ModelContext>(std::make_shared<sync::ModelContainer>(records)),
        QStringLiteral("Alpha"), clock, notifications};
    sync::RudaRepository otherMachine{
        std::make_shared<sync::ModelContext>(std::make_shared<sync::ModelContainer>(records)),
        QStringLiteral("Beta"), clock, notifications};
    int othersSaves = 0;
    NotesWidgetPresenter presenter{*model, actions, scheduler};
    // Declared after the presenter and so destroyed before it, which keeps the presenter alive for
    // as long as the scene that refers to it.
    test::QmlScene scene;
    QQuickItem* editor = nullptr;
};

// Why a paste brought nothing is said whole, on as many lines as it takes.
TEST_F(NotesWidgetQml, APasteNoticeIsNeverCutShort) {
    ASSERT_NE(load(), nullptr);
    // The notice is set directly, so no real clipboard has to stay silent for the text to appear.
    editor->setProperty("pasteNotice", QString::fromUtf8(platform::GeneralPasteboard::unansweredText));
    QQuickItem* notice = findItem(root, "noteSavingNotice");
    EXPECT_TRUE(notice->isVisible());
    EXPECT_FALSE(notice->property("truncated").toBool());
    // More than one line together with no truncation means the text wrapped instead of being
    // elided.
    EXPECT_GT(notice->property("lineCount").toInt(), 1);
    scene.grab("note-paste-notice");
}

TEST_F(NotesWidgetQml, AClickOnThePlaceholderTypesIntoTheNoteSavedOnceTypingPauses) {
    ASSERT_NE(load(), nullptr);
    QQuickItem* placeholder = findItem(root, "notePlaceholder");
    ASSERT_TRUE(placeholder->isVisible());
    QImage shot = scene.grab("notes-empty");
    const QRect placeholderArea = test::sceneRect(placeholder);
    EXPECT_EQ(placeholder->property("text").toString(), QString::fromUtf8("Notes\u2026"));
    // The ellipsis reads as three dots.
    EXPECT_EQ(test::readFolded(shot, placeholderArea.adjusted(-3, -3, 3, 3)).rfind("notes", 0), 0u);
    // Near the panel's top-leading corner, on the panel's fill.
    const QRect panel = test::sceneRect(findItem(root, "notePanel"));
    EXPECT_LE(placeholderArea.left() - panel.left(), 12);
    EXPECT_LE(placeholderArea.top() - panel.top(), 12);
    // Sampled at the bottom centre, away from the placeholder in the top corner, so that no glyph
    // colours the pixel.
    EXPECT_TRUE(
        test::isNear(shot.pixel(panel.center().x(), panel.bottom() - 4), tokens::Ink::x900.toQColor(), 4));

    click(placeholderArea.center());
    ASSERT_TRUE(editor->hasActiveFocus());
    type("a");
    EXPECT_FALSE(placeholder->isVisible());
    type("pples");
    // The scheduler has not moved since the first key, so a save seen here could only come from
    // the keys themselves.
    EXPECT_EQ(ownSaves(), 0) << "keys are not saved one by one";
    pause();
    EXPECT_EQ(repository.noteText(), "apples");
    EXPECT_EQ(ownSaves(), 1);
    shot = scene.grab("notes-typed");
    // The caret may read as one more letter.
    EXPECT_EQ(test::readFolded(shot, test::sceneRect(findItem(root, "noteScroller"))).rfind("apples", 0), 0u);

    for (int key = 0; key < 6; ++key) {
        QTest::keyClick(root->window(), Qt::Key_Backspace);
    }
    EXPECT_TRUE(placeholder->isVisible());
    // Leaving the screen hands the edit over at once.
    root->setProperty("shown", false);
    // No pause() comes before this check, so the empty text can only have been saved by the
    // hiding.
    EXPECT_EQ(repository.noteText(), "");
    EXPECT_EQ(ownSaves(), 2);
    // Letting the delay run out afterwards shows that no second save of the same edit is still
    // waiting.
    pause();
    EXPECT_EQ(ownSaves(), 2);
}

// A note that fills the panel keeps its last line in sight while the notice says it is not saved.
TEST_F(NotesWidgetQml, TheSavingNoticeHasARowOfItsOwnBelowAFullNote) {
    repository.saveNote(QStringLiteral("one\ntwo\nthree\nfour\nfive\nsix\nseven\neight"));
    ASSERT_NE(load(), nullptr);
    QQuickItem* notice = findItem(root, "noteSavingNotice");
    QQuickItem* scroller = findItem(root, "noteScroller");
    EXPECT_FALSE(notice->isVisible());

    // Switched on only after the full note is stored, so the typed edit is the one that fails.
    records->failSaves(true);
    click(test::sceneRect(scroller).center());
    // The click lands mid-note; Ctrl+End takes the insertion point to the last line, the one the
    // notice could cover.
    QTest::keyClick(root->window(), Qt::Key_End, Qt::ControlModifier);
    type("!");
    pause();
    ASSERT_TRUE(notice->isVisible());
    EXPECT_GE(test::sceneRect(notice).top(), test::sceneRect(scroller).bottom())
        << "the notice is drawn over the note's text";
    scene.grab("notes-not-saved");
}

TEST_F(NotesWidgetQml, TextArrivingWhileTypingIsShownUnsavedAndKeepsTheInsertionPoint) {
    arrive(QStringLiteral("hello world"));
    ASSERT_NE(load(), nullptr);
    EXPECT_EQ(editor->property("text").toString(), "hello world");
    click(test::sceneRect(findItem(root, "noteScroller")).center());
    ASSERT_TRUE(editor->hasActiveFocus());
    editor->setProperty("cursorPosition", 5);

    struct Arrival {
        const char* text;
        int cursor;
    };
    // The insertion point starts at 5, after "hello". The longer text leaves it at 5, "hi" has
    // only two characters and pulls it back to 2, and the empty text to 0.
    for (const Arrival& arrival : {Arrival{"hello brave world", 5}, Arrival{"hi", 2}, Arrival{"", 0}}) {
        SCOPED_TRACE(arrival.text);
        arrive(QString::fromUtf8(arrival.text));
        EXPECT_EQ(editor->property("text").toString(), repository.noteText());
        EXPECT_EQ(cursor(), arrival.cursor);
        EXPECT_TRUE(editor->hasActiveFocus());
    }
    EXPECT_EQ(ownSaves(), 0) << "what arrives is never saved back";
    EXPECT_TRUE(findItem(root, "notePlaceholder")->isVisible());

    // Typing after the arrivals shows that the editor is still tied to the note: this edit is the
    // first own save.
    type("x");
    pause();
    EXPECT_EQ(repository.noteText(), "x");
    EXPECT_EQ(ownSaves(), 1);
}

TEST_F(NotesWidgetQml, ALongNoteScrollsToFollowTheInsertionPoint) {
    QString text;
    // Twenty numbered lines and a last one without a line break are far more than the 110-pixel
    // widget can show.
    for (int line = 1; line <= 20; ++line) {
        text += QStringLiteral("Line %1\n").arg(line);
    }
    text += QStringLiteral("Last line");
    repository.saveNote(text);
    ASSERT_NE(load(), nullptr);
    QQuickItem* scroller = findItem(root, "noteScroller");
    scene.grab("notes-long-top");
    EXPECT_GT(scroller->property("contentHeight").toDouble(), scroller->height());
    // A long note opens at its top, which makes the later scroll position a result of moving the
    // insertion point.
    EXPECT_EQ(scroller->property("contentY").toDouble(), 0);

    click(test::sceneRect(scroller).center());
    QTest::keyClick(root->window(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_GT(scroller->property("contentY").toDouble(), 0);
    const QImage shot = scene.grab("notes-long-end");
    EXPECT_NE(test::readFolded(shot, test::sceneRect(scroller)).find("last line"), std::string::npos);
}

TEST_F(NotesWidgetQml, WithoutAStoreTypingLeavesTheEditorEmpty) {
    // Takes back what the fixture's constructor set, before the widget is first shown.
    hub().setRepository(nullptr);
    hub().setStoreProblem(QStringLiteral("damaged"));
    ASSERT_NE(load(), nullptr);
    click(test::sceneRect(findItem(root, "noteScroller")).center());
    type("a");
    EXPECT_EQ(editor->property("text").toString(), "");
    QQuickItem* placeholder = findItem(root, "notePlaceholder");
    EXPECT_TRUE(placeholder->isVisible());
    const QImage shot = scene.grab("notes-store-refused");
    // The reason given to setStoreProblem() appears within the placeholder's text; the reading is
    // folded to lower case.
    EXPECT_EQ(test::readFolded(shot, test::sceneRect(placeholder).adjusted(-2, -2, 2, 2)),
              "nothing can be saved: damaged");
    EXPECT_EQ(ownSaves(), 0);
}

// A store refused while the note is shown stops its keys without asking the clipboard anything on
// the way: each question would wait on the clipboard's owner, on the main thread.
TEST_F(NotesWidgetQml, AStoreRefusedWhileShownStopsTheNoteWithoutAskingTheClipboard) {
    arrive(QStringLiteral("stored"));
    ASSERT_NE(load(), nullptr);
    click(test::sceneRect(findItem(root, "noteScroller")).center());
    ASSERT_TRUE(editor->hasActiveFocus());
    // Installed after loading and focusing, so questions asked on the way there stay out of the
    // count.
    const test::ClipboardQuestions* questions = test::ClipboardQuestions::install();
    // Position 6 is the end of "stored", so the key gives "stored!".
    editor->setProperty("cursorPosition", 6);
    type("!");
    EXPECT_EQ(editor->property("text").toString(), "stored!");
    hub().setRepository(nullptr);
    hub().setStoreProblem(QStringLiteral("damaged"));
    type("a");
    // "stored!" has no 'a', so finding one would mean that the refused key got through.
    EXPECT_FALSE(editor->property("text").toString().contains('a'));
    EXPECT_EQ(questions->asked(), 0);
}

} // namespace
} // namespace vumo::app
