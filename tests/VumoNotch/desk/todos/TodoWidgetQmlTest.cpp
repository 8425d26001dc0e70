/*
 * Runs the to-do widget's QML in a test window, drives it with synthetic mouse and key events, and
 * checks the outcome in two ways: through the repository and presenter, and by reading text and
 * pixels from grabbed images. The fixture puts a real repository over an in-memory record store
 * and hands it to the hub; tests take it away or make its saves fail to imitate a store that is
 * opening, refused or not writing. Edits run from the widget through the presenter to the
 * repository, and the rows follow. The helpers work on the loaded root item, so a test calls
 * load() before it uses them.
 */
#include "VumoNotch/NotchSurfaceFixture.h"
#include "VumoNotch/ui/RudaWidgetQml.h"

#include "VumoKit/fake/FixedReduceMotion.h"
#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/RudaViews.h"
#include "VumoNotch/desk/todos/TodoActions.h"
#include "VumoNotch/desk/todos/TodoWidgetPresenter.h"
#include "VumoNotch/views/HelpTipWindow.h"
#include "VumoPlatform/pasteboard/GeneralPasteboard.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "VumoSync/fake/MemoryRecordStore.h"
#include "VumoSync/repository/RudaRepository.h"
#include "VumoSync/store/ModelContext.h"
#include "VumoUI/tokens/Vumo.h"
#include "support/ClipboardQuestions.h"
#include "support/OcrText.h"
#include "support/QmlScene.h"
#include "support/WaitUntil.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace vumo::app {
namespace {

namespace tokens = ui::Vumo;
using test::findItem;

// The presenter name given here is the one load() passes to show(), so the two have to stay the
// same.
const QByteArray todoScene = rudaWidgetScene("TodoWidget", "todoPresenter");

class TodoWidgetQml : public RudaWidgetQml {
public:
    // Members are built before this body runs, so the hub receives a finished repository. Tests
    // that need a store still opening or refused replace it with null before load().
    TodoWidgetQml() { hub().setRepository(&repository); }

    // Keeps the root item that rows(), hover(), type() and click() rely on. To-dos may be added
    // before or after, since the repository exists from construction.
    QQuickItem* load(QSize size = {260, 190}) {
        root = show(scene, "todoPresenter", &presenter, todoScene, size);
        return root;
    }
    // Moves the clock a minute first, so that no two to-dos share a creation time and their order
    // is certain. The new one is then taken from the front of the list, which holds while newer
    // to-dos come first; the tests add theirs before marking a favourite, as a favourite is listed
    // above newer ones.
    kit::Uuid add(const QString& title) {
        clock.advance(60);
        repository.addTodo(title);
        return repository.todos().front().id;
    }
    // Visible rows, top to bottom.
    QList<QQuickItem*> rows() const {
        // The list lays its delegates out when it is polished, before the next frame.
        findItem(root, "todoList")->ensurePolished();
        QList<QQuickItem*> found = test::findItems(root, "todoRow", true);
        // The order of items in the tree need not be the order on screen, so rows are sorted by
        // where their top edge lies in the scene. Index 0 is then the topmost row.
        std::sort(found.begin(), found.end(),
                  [](QQuickItem* a, QQuickItem* b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
        return found;
    }
    // Looks inside one row only, because the rows share the same object names and a search from
    // the root could not tell them apart.
    QQuickItem* in(QQuickItem* row, const char* name) const { return findItem(row, QString::fromUtf8(name)); }
    QRect titleArea(QQuickItem* row) const { return test::sceneRect(in(row, "todoTitle")); }
    void hover(QPoint at) {
        // The window's first move may only enter it; the hover starts with the next.
        QTest::mouseMove(root->window(), at - QPoint(1, 0));
        QTest::mouseMove(root->window(), at);
    }
    // The keys go to the window and not to a given item, so they land wherever the focus is. Click
    // the field or editor first.
    void type(const char* text) {
        for (const char* c = text; *c != '\0'; ++c) {
            QTest::keyClick(root->window(), *c);
        }
    }
    // Runs the event loop until the row's fill has animated to `colour`.
    bool fillSettles(QQuickItem* row, const QColor& colour) {
        QQuickItem* fill = in(row, "rowBackground");
        // The match is exact, so a colour passed through during the animation does not count, and
        // a pixel sampled afterwards shows the final fill.
        return test::waitUntil([&] { return fill->property("color").value<QColor>() == colour; });
    }
    // Clicks the item's centre through the window, so whatever lies on top there gets the event,
    // as with a real pointer.
    void click(QQuickItem* item) {
        QTest::mouseClick(root->window(), Qt::LeftButton, {}, test::sceneRect(item).center());
    }
    // An unknown id gives a null string, which fails a comparison with any real title instead of
    // crashing the test.
    QString titleOf(kit::Uuid id) const {
        for (const sync::TodoSnapshot& todo : repository.todos()) {
            if (todo.id == id) {
                return todo.title;
            }
        }
        return {};
    }

    // The test keeps its own share of the store so it can make saves fail later, while the
    // repository is already using it. It is declared before the repository because that one's
    // initialiser reads it.
    std::shared_ptr<sync::MemoryRecordStore> records = std::make_shared<sync::MemoryRecordStore>();
    sync::RudaRepository repository{
        std::make_shared<sync::ModelContext>(std::make_shared<sync::ModelContainer>(records)),
        QStringLiteral("Alpha"), clock, notifications};
    TodoActions todoActions{actions};
    TodoWidgetPresenter presenter{*model, actions};
    // Declared ahead of the tip window, which takes it in its initialiser.
    platform::ManualScheduler tipTimers{clock};
    HelpTipWindow tips{tipTimers};
    // Declared last so that it is destroyed first: the QML items are gone before the presenter
    // they are bound to.
    test::QmlScene scene;
};

TEST_F(TodoWidgetQml, WithNothingToDoShowsTheComposerAndTheEmptyState) {
    ASSERT_NE(load(), nullptr);
    EXPECT_FALSE(findItem(root, "todoList")->isVisible());
    EXPECT_FALSE(findItem(root, "todoCounter")->isVisible());
    const QImage shot = scene.grab("todo-empty");
    // Text read from an image is compared in lower case. Nothing has been typed, so what is read
    // here is the field's placeholder.
    EXPECT_EQ(test::readFolded(shot, test::sceneRect(findItem(root, "composerField"))), "new task");
    // Below its symbol.
    const QRect message = test::sceneRect(findItem(root, "todoEmptyState")).adjusted(0, 28, 0, 0);
    EXPECT_EQ(test::readFolded(shot, message), "nothing to do add one above.");
}

// A refused store is said where the user types, and the field takes nothing.
TEST_F(TodoWidgetQml, ARefusedStoreIsSaidAndTheFieldTakesNothing) {
    // Both calls come before load(), so the widget is refused from its first frame. The next test
    // covers a refusal that arrives later.
    hub().setRepository(nullptr);
    hub().setStoreProblem(QStringLiteral("damaged"));
    ASSERT_NE(load(), nullptr);
    const QImage shot = scene.grab("todo-store-refused");
    const QRect message = test::sceneRect(findItem(root, "todoEmptyState")).adjusted(0, 28, 0, 0);
    EXPECT_EQ(test::readFolded(shot, message), "nothing can be saved: damaged");

    QQuickItem* field = findItem(root, "composerField");
    QTest::mouseClick(root->window(), Qt::LeftButton, {}, test::sceneRect(field).center());
    for (const char key : std::string("milk")) {
        QTest::keyClick(root->window(), key);
    }
    EXPECT_EQ(field->property("text").toString(), "");
    // The draft is checked beside the field, so a key that reached the presenter without showing
    // in the field would be caught too.
    EXPECT_EQ(presenter.draft(), "");
}

// A store refused while the Desk shows stops the field taking keys without asking the clipboard
// anything: each question would wait on the clipboard's owner here, on the main thread.
TEST_F(TodoWidgetQml, AStoreRefusedWhileShownStopsTheFieldWithoutAskingTheClipboard) {
    // No repository and no problem text means the store is still opening, and in that state the
    // field does take keys.
    hub().setRepository(nullptr);
    ASSERT_NE(load(), nullptr);
    QQuickItem* field = findItem(root, "composerField");
    click(field);
    type("ab");
    // Installed after the click and the first keys, so the count covers only what the refusal and
    // the keys after it cause.
    const test::ClipboardQuestions* questions = test::ClipboardQuestions::install();
    hub().setStoreProblem(QStringLiteral("damaged"));
    type("cd");
    // The refusal blocks new keys but leaves what was typed before it: "ab" stays and "cd" is
    // dropped.
    EXPECT_EQ(field->property("text").toString(), "ab");
    EXPECT_EQ(questions->asked(), 0);
}

// Keys typed while the store opens stay in the field, and what was sent with Return goes in once it is
// open.
TEST_F(TodoWidgetQml, KeysTypedWhileTheStoreOpensAreKeptAndAddedOnceItIsOpen) {
    hub().setRepository(nullptr);
    ASSERT_NE(load(), nullptr);
    QQuickItem* field = findItem(root, "composerField");
    click(field);
    type("Early ");
    // The repository arrives in the middle of the text, so the title checked below is whole only
    // if the first half outlives the change.
    hub().setRepository(&repository);
    type("todo");
    QTest::keyClick(root->window(), Qt::Key_Return);
    EXPECT_EQ(titleOf(repository.todos().front().id), QStringLiteral("Early todo"));

    hub().setRepository(nullptr);
    // Without this step both to-dos would carry the same time, and the check that "Before" is at
    // the front would prove nothing.
    clock.advance(60);
    type("Before");
    QTest::keyClick(root->window(), Qt::Key_Return);
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("Before"));
    // No further key is sent: handing over the repository is what adds the waiting text. The
    // checks follow without running the event loop, so the adding has to happen within this call.
    hub().setRepository(&repository);
    EXPECT_EQ(repository.todos().size(), 2U);
    EXPECT_EQ(titleOf(repository.todos().front().id), QStringLiteral("Before"));
    EXPECT_EQ(field->property("text").toString(), "");
}

// A to-do the store has not kept yet is said under the composer until a later try keeps it.
TEST_F(TodoWidgetQml, AnUnsavedToDoIsSaidUnderTheComposerUntilItIsKept) {
    ASSERT_NE(load(), nullptr);
    QQuickItem* notice = findItem(root, "todoSavingNotice");
    EXPECT_FALSE(notice->isVisible());
    // Set before anything is typed, so the save started by Return is the one that fails.
    records->failSaves(true);
    click(findItem(root, "composerField"));
    type("Milk");
    QTest::keyClick(root->window(), Qt::Key_Return);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->property("text").toString(),
              QStringLiteral("Not saved yet: The store could not be written."));

    records->failSaves(false);
    // This is the later try. The title is checked afterwards because a reload that took only the
    // store's records would lose the unsaved to-do.
    repository.reloadFromStore();
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(titleOf(repository.todos().front().id), QStringLiteral("Milk"));
}

// Why a paste brought nothing is said whole, on as many lines as it takes.
TEST_F(TodoWidgetQml, APasteNoticeIsNeverCutShort) {
    ASSERT_NE(load(), nullptr);
    // The notice is set directly on the field, so the test needs no clipboard owner that fails to
    // answer.
    findItem(root, "composerField")
        ->setProperty("pasteNotice", QString::fromUtf8(platform::GeneralPasteboard::unansweredText));
    QQuickItem* notice = findItem(root, "todoSavingNotice");
    EXPECT_TRUE(notice->isVisible());
    EXPECT_FALSE(notice->property("truncated").toBool());
    // More than one line shows that the text really was too long for the width; on a single line,
    // the check for truncation would say little.
    EXPECT_GT(notice->property("lineCount").toInt(), 1);
    // The list makes room for it.
    QQuickItem* list = findItem(root, "todoList");
    EXPECT_GE(list->mapToScene({}).y(), test::sceneRect(notice).bottom());
    scene.grab("todo-paste-notice");
}

TEST_F(TodoWidgetQml, ListsInOrderWithTheCounterAndDrawsDoneAndFavouriteRows) {
    const kit::Uuid milk = add(QStringLiteral("Buy milk"));
    const kit::Uuid ana = add(QStringLiteral("Call Ana"));
    add(QStringLiteral("Water plants"));
    // "Buy milk" is the oldest of the three, so only its star can bring it to the top. The other
    // two stay newest first, which gives milk, plants, Ana.
    todoActions.favoriteTodo(milk);
    ASSERT_NE(load(), nullptr);

    QImage shot = scene.grab("todo-listed");
    QList<QQuickItem*> shown = rows();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(test::readFolded(shot, titleArea(shown[0])), "buy milk");
    EXPECT_EQ(test::readFolded(shot, titleArea(shown[1])), "water plants");
    EXPECT_EQ(test::readFolded(shot, titleArea(shown[2])), "call ana");
    EXPECT_EQ(test::readFolded(shot, test::sceneRect(findItem(root, "todoCounter"))), "3 left");
    // At rest only the favourite shows its star, and every ring is the dim one.
    EXPECT_TRUE(in(shown[0], "favoriteButton")->isVisible());
    EXPECT_FALSE(in(shown[1], "favoriteButton")->isVisible());
    EXPECT_FALSE(in(shown[0], "deleteButton")->isVisible());
    // The ring is thin and its smoothed edges blend into the background, so the brightest pixel in
    // the box comes closest to its true colour. The tolerance of 12 takes up what blending
    // remains.
    EXPECT_LE(test::channelDistance(test::brightestPixel(shot, test::sceneRect(in(shown[1], "checkBox"))),
                                    tokens::Ink::x600.toQColor()),
              12);

    todoActions.toggleTodo(ana);
    // Fetched again after the toggle, since the list may have moved or rebuilt its rows. "Call
    // Ana" was last before and is still expected there.
    shown = rows();
    ASSERT_EQ(shown.size(), 3);
    shot = scene.grab("todo-done");
    EXPECT_EQ(test::readFolded(shot, test::sceneRect(findItem(root, "todoCounter"))), "2 left");
    QQuickItem* done = shown[2];
    EXPECT_TRUE(in(done, "checkDisc")->isVisible());
    const QRect box = test::sceneRect(in(done, "checkBox"));
    EXPECT_LE(
        test::channelDistance(shot.pixel(box.center() + QPoint(-4, 4)), tokens::Accent::x500.toQColor()), 4)
        << "the done disc";
    // The title is grey and struck through: a grey line across its middle, left of the text's end.
    const QRect title = titleArea(done);
    // Counts grey pixels in a strip 30 wide and 5 high around the title's middle. An unbroken line
    // one pixel high gives 30, so asking for 20 leaves room for smoothing, and the 5 rows allow
    // for the line sitting slightly off centre.
    int struck = 0;
    for (int x = title.left(); x < title.left() + 30; ++x) {
        for (int y = title.center().y() - 2; y <= title.center().y() + 2; ++y) {
            struck += test::channelDistance(shot.pixel(x, y), tokens::Stone::x400.toQColor()) <= 10 ? 1 : 0;
        }
    }
    EXPECT_GE(struck, 20) << "a strike-through line";

    // Loops over a copy, because toggling changes the repository's own list during the loop.
    for (const auto& todo : std::vector<sync::TodoSnapshot>(repository.todos())) {
        if (!todo.isDone) {
            todoActions.toggleTodo(todo.id);
        }
    }
    EXPECT_FALSE(findItem(root, "todoCounter")->isVisible()) << "no counter with everything done";
}

TEST_F(TodoWidgetQml, AHoveredRowLightsUpAndOffersItsStarAndDelete) {
    add(QStringLiteral("Buy milk"));
    add(QStringLiteral("Call Ana"));
    ASSERT_NE(load(), nullptr);
    // The newest to-do is on top, so index 1 is "Buy milk". Deleting it below must leave "Call
    // Ana".
    QQuickItem* row = rows().at(1);
    hover(test::sceneRect(row).center());
    ASSERT_TRUE(fillSettles(row, tokens::Ink::x850.toQColor()));
    // The button fades in, so the test waits for full opacity before it grabs the image and
    // clicks.
    ASSERT_TRUE(test::waitUntil([&] { return in(row, "deleteButton")->opacity() == 1; }));
    EXPECT_TRUE(in(row, "favoriteButton")->isVisible());
    EXPECT_FALSE(in(rows().at(0), "deleteButton")->isVisible());

    const QImage shot = scene.grab("todo-hovered");
    const QRect area = test::sceneRect(row);
    EXPECT_LE(
        test::channelDistance(shot.pixel(area.left() + 4, area.center().y()), tokens::Ink::x850.toQColor()),
        3)
        << "the hover background";
    EXPECT_LE(test::channelDistance(test::brightestPixel(shot, test::sceneRect(in(row, "checkBox"))),
                                    tokens::Stone::x400.toQColor()),
              12)
        << "the ring under the pointer";

    // The row goes, and its view with it, quietly.
    click(in(row, "deleteButton"));
    ASSERT_EQ(repository.todos().size(), 1u);
    EXPECT_EQ(repository.todos()[0].title, "Call Ana");
    // Qt destroys an object given to deleteLater() only when this event is delivered. Sending it
    // now destroys the removed row's view inside the test, before the rows are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(rows().size(), 1);
}

TEST_F(TodoWidgetQml, TheListFadesOutOverItsLowestPart) {
    // Twelve rows are more than the widget's height can hold, so one of them crosses the list's
    // lower edge.
    for (int index = 0; index < 12; ++index) {
        add(QStringLiteral("Task %1").arg(index));
    }
    ASSERT_NE(load(), nullptr);
    QQuickItem* list = findItem(root, "todoList");
    const QRect listArea = test::sceneRect(list);
    // The row under the list's bottom edge, hovered so it has a fill to fade.
    QQuickItem* cut = nullptr;
    for (QQuickItem* row : rows()) {
        const QRect area = test::sceneRect(row);
        // The row must begin more than 4 pixels above the edge and end below it. With the edge at
        // 180, a row from 170 to 199 is taken, while one starting at 178 shows too little to
        // hover.
        if (area.top() < listArea.bottom() - 4 && area.bottom() > listArea.bottom()) {
            cut = row;
        }
    }
    ASSERT_NE(cut, nullptr);
    // The point has to lie both in the row and in the visible list. With the edge at 180, a row
    // starting at 170 is hovered at 172, and one starting at 150 at 160.
    hover({listArea.left() + 4, std::max(test::sceneRect(cut).top() + 2, listArea.bottom() - 20)});
    ASSERT_TRUE(fillSettles(cut, tokens::Ink::x850.toQColor()));
    const QImage shot = scene.grab("todo-fade");
    const int fade = test::sceneRect(findItem(root, "listFade")).height();
    ASSERT_GE(fade, 6);
    const int x = listArea.left() + 4;
    const QColor fill = tokens::Ink::x850.toQColor();
    // Three heights in one column are compared: just above the fade, halfway down and at the very
    // edge. With the edge at 180 and a fade of 20 they are 159, 170 and 180.
    EXPECT_LE(test::channelDistance(shot.pixel(x, listArea.bottom() - fade - 1), fill), 3)
        << "above the fade";
    const QRgb middle = shot.pixel(x, listArea.bottom() - fade / 2);
    // Halfway, the pixel only has to be clearly darker than the fill and brighter than black, so
    // the exact curve of the gradient may change without failing the test.
    EXPECT_LT(qGray(middle), qGray(fill.rgb()) - 3) << "half faded";
    EXPECT_GT(qGray(middle), 2) << "half faded";
    EXPECT_LE(test::channelDistance(shot.pixel(x, listArea.bottom()), tokens::Ink::x1000.toQColor()), 3)
        << "gone at the edge";
}

TEST_F(TodoWidgetQml, EditingShowsTheEditorAndReturnCommitsWithoutALineBreak) {
    add(QStringLiteral("Buy milk"));
    const kit::Uuid ana = add(QStringLiteral("Call Ana"));
    ASSERT_NE(load(), nullptr);
    // An item has active focus only in an active window, so the focus check below depends on this.
    root->window()->requestActivate();
    QQuickItem* row = rows().at(0);
    click(in(row, "todoTitle"));
    ASSERT_EQ(presenter.editingID(), ana);

    auto* editor = findItem(row, "todoEditor");
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->hasActiveFocus());
    hover(test::sceneRect(row).center());
    // The pointer is on the row, yet the fill is the editing colour and not the hover colour:
    // editing wins over hovering.
    ASSERT_TRUE(fillSettles(row, tokens::Ink::x900.toQColor()));
    EXPECT_FALSE(in(row, "deleteButton")->isVisible()) << "no buttons while editing";
    EXPECT_FALSE(in(row, "favoriteButton")->isVisible());
    const QImage shot = scene.grab("todo-editing");
    const QRect area = test::sceneRect(row);
    EXPECT_LE(
        test::channelDistance(shot.pixel(area.left() + 4, area.center().y()), tokens::Ink::x900.toQColor()),
        4)
        << "the editing background";
    // The caret may read as one more letter.
    EXPECT_EQ(test::readFolded(shot, test::sceneRect(editor)).rfind("call ana", 0), 0u);

    // Puts the caret after "Ana" wherever the click left it, so the typed text goes on the end.
    QTest::keyClick(root->window(), Qt::Key_End);
    type(" back");
    // Return before "back": a line break there would leave two spaces in the title.
    for (int step = 0; step < 4; ++step) {
        QTest::keyClick(root->window(), Qt::Key_Left);
    }
    QTest::keyClick(root->window(), Qt::Key_Return);
    EXPECT_EQ(titleOf(ana), "Call Ana back");
    EXPECT_EQ(presenter.editingID(), std::nullopt);
    EXPECT_TRUE(in(rows().at(0), "todoTitle")->isVisible());
}

TEST_F(TodoWidgetQml, TheComposerAddsOnReturnAndStaysReady) {
    ASSERT_NE(load(), nullptr);
    root->window()->requestActivate();
    // The click goes to the composer around the field, and must still give the field the focus.
    click(findItem(root, "composer"));
    ASSERT_TRUE(presenter.fieldFocused());
    type("Buy milk");
    QTest::keyClick(root->window(), Qt::Key_Return);
    ASSERT_EQ(repository.todos().size(), 1u);
    EXPECT_EQ(repository.todos()[0].title, "Buy milk");
    EXPECT_EQ(presenter.draft(), "");
    // The focus stays after Return, so the next to-do can be typed without another click.
    EXPECT_TRUE(findItem(root, "composerField")->hasActiveFocus());
    EXPECT_EQ(rows().size(), 1);
}

} // namespace
} // namespace vumo::app
