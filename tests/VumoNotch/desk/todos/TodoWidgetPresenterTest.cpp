#include "VumoNotch/RudaRig.h"

#include <QSignalSpy>

#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/todos/TodoActions.h"
#include "VumoNotch/desk/todos/TodoListModel.h"
#include "VumoNotch/desk/todos/TodoWidgetPresenter.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>

namespace vumo::app {
namespace {

using sync::TodoSnapshot;

TodoSnapshot todo(const char* title) {
    return {kit::Uuid::random(), QString::fromUtf8(title), false, false, kit::Date::fromSecondsSince1970(1)};
}

// Writes down what the rows ask for, as "rename:<title>:<text>" and "endEdit:<title>".
struct RecordingRowHost final : TodoRowHost {
    void toggle(kit::Uuid id) override { calls << QStringLiteral("toggle:") + title(id); }
    void favorite(kit::Uuid id) override { calls << QStringLiteral("favorite:") + title(id); }
    void remove(kit::Uuid id) override { calls << QStringLiteral("remove:") + title(id); }
    void beginEdit(kit::Uuid id) override { calls << QStringLiteral("beginEdit:") + title(id); }
    void rename(kit::Uuid id, const QString& text) override {
        // Records the text exactly as passed, which shows that the row had already joined its
        // lines and trimmed it.
        calls << QStringLiteral("rename:") + title(id) + QLatin1Char(':') + text;
    }
    void endEdit(kit::Uuid id) override {
        calls << QStringLiteral("endEdit:") + title(id);
        if (onEndEdit) {
            onEndEdit();
        }
    }
    void showMenu(kit::Uuid id, QPointF) override { calls << QStringLiteral("showMenu:") + title(id); }

    QString title(kit::Uuid id) const {
        for (const TodoSnapshot& known : todos) {
            if (known.id == id) {
                return known.title;
            }
        }
        return QStringLiteral("?");
    }

    // Has to keep a to-do even after its row has left the model; otherwise the row's last calls
    // would be recorded under "?".
    std::vector<TodoSnapshot> todos;
    QStringList calls;
    // Runs inside endEdit, after the call is recorded, so a test can change the list in the middle
    // of a commit. Left empty, it is skipped.
    std::function<void()> onEndEdit;
};

TEST(TodoRow, EveryWayAnEditEndsCommitsOnce) {
    struct Trigger {
        const char* name;
        std::function<void(TodoListModel&, TodoRow&, RecordingRowHost&)> run;
    };
    // Each trigger meets the "Buy milk" row in edit mode with its editor focused. The last one
    // removes that row by passing the model just the second to-do.
    const std::vector<Trigger> triggers{
        {"Return", [](TodoListModel&, TodoRow& row, RecordingRowHost&) { row.commit(); }},
        {"edit mode ends", [](TodoListModel&, TodoRow& row, RecordingRowHost&) { row.setEditing(false); }},
        {"the editor loses the keyboard",
         [](TodoListModel&, TodoRow& row, RecordingRowHost&) { row.setEditorFocused(false); }},
        {"the row leaves the list",
         [](TodoListModel& rows, TodoRow&, RecordingRowHost& host) { rows.update({host.todos[1]}); }},
    };
    for (const Trigger& trigger : triggers) {
        RecordingRowHost host;
        host.todos = {todo("Buy milk"), todo("Call Ana")};
        TodoListModel rows(host);
        rows.update(host.todos);
        TodoRow& row = *rows.rowAt(0);
        row.setEditing(true);
        // Entering edit mode is enough to load the title into the draft and to focus the editor;
        // the trigger that takes the keyboard away starts from that focus.
        ASSERT_EQ(row.draft(), "Buy milk") << trigger.name;
        ASSERT_TRUE(row.editorFocused()) << trigger.name;
        row.setDraft(QStringLiteral("Buy oat\r\nmilk "));

        trigger.run(rows, row, host);

        // Comparing the whole list checks order and number at once: the rename comes before
        // endEdit, and a trigger that sets off another on its way must not add a second pair.
        EXPECT_EQ(host.calls, (QStringList{"rename:Buy milk:Buy oat milk", "endEdit:Buy milk"}))
            << trigger.name;
    }
}

// A changed draft is not an edit by itself. Without setEditing(true), losing focus, ending edit
// mode and leaving the list must all pass without a call to the host.
TEST(TodoRow, OutsideEditModeNothingCommits) {
    RecordingRowHost host;
    host.todos = {todo("Buy milk"), todo("Call Ana")};
    TodoListModel rows(host);
    rows.update(host.todos);
    QPointer<TodoRow> row = rows.rowAt(0);
    row->setDraft(QStringLiteral("changed"));
    row->setEditorFocused(true);
    row->setEditorFocused(false);
    row->setEditing(false);
    rows.update({host.todos[1]});
    EXPECT_TRUE(host.calls.isEmpty());
    // A removed row is deleted later, through a posted event. No event loop runs in this test, so
    // the event is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(row.isNull());
}

TEST(TodoRow, ALeavingRowCommitsBeforeItGoesAndTheListItsEndBringsFollows) {
    RecordingRowHost host;
    host.todos = {todo("Buy milk"), todo("Call Ana"), todo("Water plants")};
    TodoListModel rows(host);
    rows.update(host.todos);
    QPointer<TodoRow> leaving = rows.rowAt(0);
    leaving->setEditing(true);
    leaving->setDraft(QStringLiteral("Buy bread"));
    // The commit's new list arrives while the removal still runs.
    host.onEndEdit = [&] { rows.update({host.todos[2]}); };

    // This outer update carries two to-dos, the one nested in its commit just "Water plants". The
    // nested list is the newer and must win: if the outer one finished with its own, "Call Ana"
    // would be back and the count would be 2.
    rows.update({host.todos[1], host.todos[2]});

    EXPECT_EQ(host.calls, (QStringList{"rename:Buy milk:Buy bread", "endEdit:Buy milk"}));
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.rowAt(0)->title(), "Water plants");
    ASSERT_FALSE(leaving.isNull()) << "a delegate may still read it";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(leaving.isNull());
}

// The repository exists from the start but is not connected to the hub, so to-dos can be added
// before the presenter sees them, and each test decides when the records arrive.
struct TodoWidgetPresenterTest : RudaRig {
    TodoWidgetPresenterTest() {
        // Keeps the menu instead of popping it up, so a test can read its entries and run their
        // actions.
        actions.setMenuPopper([this](const NotchMenu& menu, QPoint) { shownMenu = menu; });
    }

    void connectRepository() { hub().setRepository(repository.get()); }
    // Moves the clock on a minute first, so that each to-do gets its own creation time and
    // newest-first order is settled. The id is then looked up by title, which gives the first
    // match: keep titles unique among the to-dos present.
    kit::Uuid add(const char* title) {
        clock.advance(60);
        repository->addTodo(QString::fromUtf8(title));
        for (const TodoSnapshot& known : repository->todos()) {
            if (known.title == QString::fromUtf8(title)) {
                return known.id;
            }
        }
        ADD_FAILURE() << title << " was not added";
        return {};
    }
    QStringList listed() {
        QStringList titles;
        for (int i = 0; i < presenter.rows().rowCount(); ++i) {
            titles << presenter.rows().rowAt(i)->title();
        }
        return titles;
    }
    // Reads the stored title rather than the row's, so it shows what was really saved; an id that
    // is gone gives an empty string.
    QString titleOf(kit::Uuid id) const {
        for (const TodoSnapshot& known : repository->todos()) {
            if (known.id == id) {
                return known.title;
            }
        }
        return {};
    }
    // Dereferences the lookup at once, so the to-do must be listed: repository connected and the
    // to-do not deleted.
    TodoRow& row(kit::Uuid id) { return *presenter.rows().row(id); }

    std::unique_ptr<NotchViewModel> model = makeModel();
    RudaActions actions{*model, rudaEnvironment()};
    TodoActions todoActions{actions};
    TodoWidgetPresenter presenter{*model, actions};
    std::optional<NotchMenu> shownMenu;
};

// Typing is never thrown away: without the records what was typed stays in the field, and the widget
// says why.
TEST_F(TodoWidgetPresenterTest, WithoutTheRecordsASubmittedToDoStaysInTheFieldAndTheNoticeSaysWhy) {
    const struct {
        const char* name;
        bool records;
        QString storeProblem;
        QString notice;
        QString draftAfter;
    } rows[] = {
        {"the store still opening",
         false,
         {},
         QStringLiteral("Opening the store…"),
         QStringLiteral("Buy milk")},
        {"the store refused", false, QStringLiteral("The file is damaged."),
         QStringLiteral("Nothing can be saved: The file is damaged."), QStringLiteral("Buy milk")},
        {"the records open", true, {}, {}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        hub().setRepository(row.records ? repository.get() : nullptr);
        // Attached after the repository is set, so that it counts just the signals caused by the
        // store problem. Setting an empty problem over an empty one must emit nothing.
        QSignalSpy notices(&presenter, &TodoWidgetPresenter::noticeChanged);
        hub().setStoreProblem(row.storeProblem);
        EXPECT_EQ(presenter.notice(), row.notice);
        EXPECT_EQ(notices.isEmpty(), row.storeProblem.isEmpty());

        presenter.setDraft(QStringLiteral("Buy milk"));
        presenter.submit();
        EXPECT_EQ(presenter.draft(), row.draftAfter);
        EXPECT_EQ(listed().contains(QStringLiteral("Buy milk")), row.records);
        // The cases share one presenter and hub, so the draft and the problem are cleared before
        // the next one.
        presenter.setDraft({});
        hub().setStoreProblem({});
    }
}

TEST_F(TodoWidgetPresenterTest, ALineBreakTypedOrPastedIntoTheComposerBecomesASpace) {
    connectRepository();
    // Between them the two inputs hold all three kinds of break. The draft is already on one line
    // after setDraft, before anything is submitted.
    for (const char* typed : {"call\nback\r\nat 4", "call\rback at\n4"}) {
        presenter.setDraft(QString::fromUtf8(typed));
        EXPECT_EQ(presenter.draft(), "call back at 4") << typed;
    }
    presenter.submit();
    EXPECT_EQ(listed(), QStringList{"call back at 4"});
}

TEST_F(TodoWidgetPresenterTest, ListsTheRepositoryThatArrivesInOrderWithItsCounter) {
    EXPECT_TRUE(presenter.empty());
    const kit::Uuid a = add("A");
    const kit::Uuid b = add("B");
    add("C");
    EXPECT_TRUE(presenter.empty()) << "no repository yet";

    connectRepository();
    // Connecting is enough to list what the repository already held; C was added last and so comes
    // first.
    EXPECT_EQ(listed(), (QStringList{"C", "B", "A"}));
    EXPECT_EQ(presenter.counterText(), "3 left");

    // The rows stay the same objects as the list reorders.
    TodoRow* rowOfA = &row(a);
    todoActions.favoriteTodo(a);
    todoActions.toggleTodo(b);
    // A now leads as the open favourite, C follows as the open plain one, and B drops to the end
    // because it is done. That leaves two open.
    EXPECT_EQ(listed(), (QStringList{"A", "C", "B"}));
    EXPECT_EQ(&row(a), rowOfA);
    EXPECT_EQ(presenter.counterText(), "2 left");

    todoActions.toggleTodo(a);
    EXPECT_EQ(presenter.counterText(), "1 left");
    // Loops over a copy, because each toggle changes the repository's to-dos while the loop runs.
    for (const TodoSnapshot& known : std::vector<TodoSnapshot>(repository->todos())) {
        if (!known.isDone) {
            todoActions.toggleTodo(known.id);
        }
    }
    EXPECT_FALSE(presenter.empty());
    EXPECT_EQ(presenter.counterText(), "") << "no counter with everything done";
}

TEST_F(TodoWidgetPresenterTest, TheComposerAddsWhatWasTypedThenClearsAndKeepsTheField) {
    connectRepository();
    struct Case {
        QString draft;
        QStringList listed;
    };
    // The cases build on each other in one repository: "Buy milk" stays listed below the newer
    // to-do, and the two blank drafts add nothing.
    const std::vector<Case> cases{
        {"Buy milk", {"Buy milk"}},
        // The repository trims; the widget passes the text on as typed.
        {"  Call  Ana  ", {"Call  Ana", "Buy milk"}},
        {"", {"Call  Ana", "Buy milk"}},
        {"   ", {"Call  Ana", "Buy milk"}},
    };
    for (const Case& c : cases) {
        clock.advance(60);
        // Focus is taken away first, so the check below proves that submit() itself puts it back,
        // after a blank draft too.
        presenter.setFieldFocused(false);
        presenter.setDraft(c.draft);
        presenter.submit();
        EXPECT_EQ(listed(), c.listed) << c.draft.toStdString();
        EXPECT_EQ(presenter.draft(), "") << c.draft.toStdString();
        EXPECT_TRUE(presenter.fieldFocused()) << c.draft.toStdString();
    }
}

TEST_F(TodoWidgetPresenterTest, OneRowEditsAtATimeAndALateEndChangesNothing) {
    connectRepository();
    const kit::Uuid a = add("A");
    const kit::Uuid b = add("B");
    presenter.setFieldFocused(true);

    row(a).beginEdit();
    EXPECT_FALSE(presenter.fieldFocused());
    EXPECT_EQ(presenter.editingID(), a);
    EXPECT_TRUE(row(a).isEditing());

    row(a).setDraft(QStringLiteral("A2"));
    // Nothing calls commit() on A here. Starting B ends A's edit mode, and that saves the draft
    // "A2".
    row(b).beginEdit();
    EXPECT_EQ(presenter.editingID(), b);
    EXPECT_FALSE(row(a).isEditing()) << "A lost edit mode and committed";
    EXPECT_EQ(titleOf(a), "A2");
    EXPECT_TRUE(row(b).isEditing());

    // A's end, arriving after B began.
    row(a).commit();
    // A is no longer the row being edited, so its late end must not clear the id that now belongs
    // to B.
    EXPECT_EQ(presenter.editingID(), b);

    row(b).commit();
    EXPECT_EQ(presenter.editingID(), std::nullopt);
    EXPECT_FALSE(row(b).isEditing());
}

TEST_F(TodoWidgetPresenterTest, ACommitRenamesOnlyWhatTheUserChanged) {
    connectRepository();
    struct Case {
        const char* name;
        QString draft;
        // Another device renames the to-do while the edit runs.
        QString renamedElsewhere;
        QString title;
    };
    const std::vector<Case> cases{
        {"changed, on one line", "Buy oat\nmilk  ", "", "Buy oat milk"},
        {"blank", " \r\n ", "", "Buy milk"},
        {"unchanged", "Buy milk", "", "Buy milk"},
        {"left alone while renamed elsewhere", "Buy milk", "Buy bread", "Buy bread"},
        {"changed while renamed elsewhere", "Buy rice", "Buy bread", "Buy rice"},
    };
    for (const Case& c : cases) {
        const kit::Uuid id = add("Buy milk");
        row(id).beginEdit();
        if (!c.renamedElsewhere.isEmpty()) {
            // Goes to the repository directly, past the row being edited. The draft is judged
            // against the title at the start, "Buy milk": left alone, it lets "Buy bread" stand,
            // while "Buy rice" counts as a change and replaces it.
            repository->renameTodo(id, c.renamedElsewhere);
        }
        row(id).setDraft(c.draft);
        row(id).commit();
        EXPECT_EQ(titleOf(id), c.title) << c.name;
        EXPECT_EQ(presenter.editingID(), std::nullopt) << c.name;
        // The next case adds "Buy milk" again and finds it by title, so a leftover with the same
        // title could be taken for it.
        repository->deleteTodo(id);
    }
}

TEST_F(TodoWidgetPresenterTest, ADeletedRowThatWasEditingEndsTheEdit) {
    connectRepository();
    const kit::Uuid id = add("Buy milk");
    row(id).beginEdit();
    row(id).setDraft(QStringLiteral("Buy bread"));
    // The row leaves the list while still editing, so it commits "Buy bread" for an id the
    // repository has already dropped. That late rename must have no effect.
    todoActions.deleteTodo(id);
    EXPECT_TRUE(presenter.empty());
    EXPECT_EQ(presenter.editingID(), std::nullopt);
    EXPECT_TRUE(repository->todos().empty()) << "the commit brought nothing back";
}

TEST_F(TodoWidgetPresenterTest, TheRowMenuEditsAndDeletes) {
    connectRepository();
    const kit::Uuid id = add("Buy milk");
    row(id).showMenu({10, 20});
    ASSERT_TRUE(shownMenu);
    ASSERT_EQ(shownMenu->size(), 2u);
    EXPECT_EQ((*shownMenu)[0].title, "Edit");
    EXPECT_EQ((*shownMenu)[1].title, "Delete");

    (*shownMenu)[0].action();
    EXPECT_EQ(presenter.editingID(), id);
    (*shownMenu)[1].action();
    // Delete comes from the same captured menu and runs while the edit begun by the first entry is
    // still open, so it has to end that edit as well.
    EXPECT_TRUE(repository->todos().empty());
    EXPECT_EQ(presenter.editingID(), std::nullopt);
}

} // namespace
} // namespace vumo::app
