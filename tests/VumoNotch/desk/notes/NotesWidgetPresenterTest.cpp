#include "VumoNotch/RudaRig.h"

#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/notes/NoteCursor.h"
#include "VumoNotch/desk/notes/NotesWidgetPresenter.h"
#include "VumoSync/records/Records.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

namespace vumo::app {
namespace {

TEST(NoteCursor, StaysWithTheTextAroundItInTheArrivedText) {
    struct Case {
        const char* name;
        QString before;
        QString after;
        int offset;
        int expected;
    };
    const QString face = QString::fromUtf8("ab\xF0\x9F\x99\x82"); // "ab" and a face: four code units
    const QString unrelated(10, QLatin1Char('z'));
    const Case cases[] = {
        {"inside the text", unrelated, QStringLiteral("hello"), 3, 3},
        {"at its end", unrelated, QStringLiteral("hello"), 5, 5},
        {"past a shorter text", unrelated, QStringLiteral("hi"), 5, 2},
        {"in an emptied note", unrelated, QString(), 4, 0},
        {"before the start", unrelated, QStringLiteral("hi"), -1, 0},
        {"between the halves of a character", unrelated, face, 3, 2},
        {"after that character", unrelated, face, 4, 4},
        {"lines arrived behind it", QStringLiteral("a\nb"), QStringLiteral("a\nb\nc"), 3, 3},
        {"a line arrived in front of it", QStringLiteral("x\ny"), QStringLiteral("w\nx\ny"), 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(noteCursorAfterArrival(c.before, c.after, c.offset), c.expected);
    }
}

// This machine's notch with the notes widget, and another machine writing to the same store.
struct NoteRig : RudaRig {
    // What one step does: an edit of the user's, a pause in typing, a change from another machine,
    // or the editor leaving the screen (or the focus) with the text given or with what it shows.
    enum class Kind { edit, pause, arrive, leave, leaveAsShown };
    struct Step {
        Kind kind;
        QString text;
    };

    void TestBody() override {}
    void run(const Step& step) {
        switch (step.kind) {
        case Kind::edit:
            presenter.edit(step.text);
            // Keys come faster than the pause.
            scheduler.advance(0.2);
            return;
        case Kind::pause:
            scheduler.advance(NotesWidgetPresenter::typingPause);
            return;
        case Kind::arrive:
            otherMachine.saveNote(step.text);
            ++othersSaves;
            repository->refresh();
            break;
        case Kind::leave:
            presenter.leave(step.text);
            break;
        case Kind::leaveAsShown:
            presenter.leave(presenter.text());
            break;
        }
        clock.advance(5);
    }
    // Saves of this machine's; the other machine's are counted apart.
    int ownSaves() const { return records->saveCount() - othersSaves - savesBefore; }
    std::shared_ptr<sync::SyncedNoteRevision> ownRevision() {
        sync::ModelContext reader(std::make_shared<sync::ModelContainer>(records));
        auto revisions = reader.fetch<sync::SyncedNoteRevision>();
        EXPECT_TRUE(
            std::holds_alternative<std::vector<std::shared_ptr<sync::SyncedNoteRevision>>>(revisions));
        for (const auto& revision : std::get<0>(revisions)) {
            if (revision->deviceID() == repository->deviceID()) {
                return revision;
            }
        }
        return nullptr;
    }

    std::unique_ptr<NotchViewModel> model = [this] {
        handOver();
        return makeModel();
    }();
    RudaActions actions{*model, rudaEnvironment()};
    NotesWidgetPresenter presenter{*model, actions, scheduler};
    sync::RudaRepository otherMachine{
        std::make_shared<sync::ModelContext>(std::make_shared<sync::ModelContainer>(records)),
        QStringLiteral("Beta"), clock, notifications};
    int othersSaves = 0;
    int savesBefore = records->saveCount();
};

using Kind = NoteRig::Kind;

TEST(NotesWidgetPresenter, SavesWhatTheUserTypesOnceAndNothingThatArrives) {
    struct Case {
        const char* name;
        std::vector<NoteRig::Step> steps;
        int saves;
        QString stored; // this machine's revision; null for none
    };
    const Case cases[] = {
        {"keys typed without a pause are one save",
         {{Kind::edit, "a"}, {Kind::edit, "ab"}, {Kind::pause, {}}},
         1,
         "ab"},
        {"nothing before the pause", {{Kind::edit, "a"}, {Kind::edit, "ab"}}, 0, QString()},
        {"each pause saves",
         {{Kind::edit, "a"}, {Kind::pause, {}}, {Kind::edit, "ab"}, {Kind::pause, {}}},
         2,
         "ab"},
        {"deleting the last character",
         {{Kind::edit, "a"}, {Kind::pause, {}}, {Kind::edit, ""}, {Kind::pause, {}}},
         2,
         ""},
        {"the same text again is no edit", {{Kind::edit, "a"}, {Kind::edit, "a"}, {Kind::pause, {}}}, 1, "a"},
        {"another machine's text", {{Kind::arrive, "from beta"}, {Kind::leaveAsShown, {}}}, 0, QString()},
        {"another machine's text over this one's",
         {{Kind::edit, "mine"}, {Kind::pause, {}}, {Kind::arrive, "theirs"}, {Kind::leaveAsShown, {}}},
         1,
         "mine"},
        {"leaving after every edit was handed over",
         {{Kind::edit, "a"}, {Kind::pause, {}}, {Kind::leave, "a"}, {Kind::pause, {}}},
         1,
         "a"},
        {"leaving hands over at once", {{Kind::edit, "a"}, {Kind::leave, "ab"}, {Kind::pause, {}}}, 1, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoteRig rig;
        for (const NoteRig::Step& step : c.steps) {
            rig.run(step);
        }
        EXPECT_EQ(rig.ownSaves(), c.saves);
        const auto own = rig.ownRevision();
        if (c.stored.isNull()) {
            EXPECT_EQ(own, nullptr);
        } else {
            ASSERT_NE(own, nullptr);
            EXPECT_EQ(own->text(), c.stored);
        }
        // Once handed over, the editor shows what the repository holds.
        if (c.steps.back().kind != Kind::edit) {
            EXPECT_EQ(rig.presenter.text(), rig.repository->noteText());
        }
    }
}

// Another machine's line arrives while the user types: the editor keeps what is typed until the
// pause, then shows both lines, and only one save is made.
TEST(NotesWidgetPresenter, ANoteArrivingDuringTypingShowsAtThePauseMergedWithTheEdit) {
    NoteRig rig;
    rig.run({Kind::edit, "Shopping"});
    rig.run({Kind::pause, {}});
    QSignalSpy shown(&rig.presenter, &NotesWidgetPresenter::textChanged);
    rig.run({Kind::edit, "Shopping\nLine from o"});
    rig.run({Kind::arrive, "Shopping\nLine from two"});
    EXPECT_EQ(rig.presenter.text(), "Shopping\nLine from o");
    rig.run({Kind::edit, "Shopping\nLine from one"});
    EXPECT_EQ(shown.count(), 0) << "nothing replaces the text under the typing";
    rig.run({Kind::pause, {}});
    EXPECT_EQ(rig.presenter.text(), "Shopping\nLine from one\nLine from two");
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(rig.ownSaves(), 2);
    EXPECT_EQ(rig.ownRevision()->text(), "Shopping\nLine from one\nLine from two");
}

TEST(NotesWidgetPresenter, ShowsArrivingTextAndTheStoreThatArrivesLater) {
    NoteRig rig;
    QSignalSpy shown(&rig.presenter, &NotesWidgetPresenter::textChanged);
    rig.run({Kind::arrive, "from beta"});
    EXPECT_EQ(rig.presenter.text(), "from beta");
    EXPECT_EQ(shown.count(), 1);

    rig.hub().setRepository(nullptr);
    EXPECT_EQ(rig.presenter.text(), "");
    EXPECT_EQ(shown.count(), 2);
    rig.hub().setRepository(rig.repository.get());
    EXPECT_EQ(rig.presenter.text(), "from beta");
    EXPECT_EQ(shown.count(), 3);
}

TEST(NotesWidgetPresenter, WithARefusedStoreTypingLeavesTheEditorEmpty) {
    NoteRig rig;
    rig.hub().setRepository(nullptr);
    rig.hub().setStoreProblem(QStringLiteral("the disk is full"));
    EXPECT_FALSE(rig.presenter.takesInput());
    QSignalSpy shown(&rig.presenter, &NotesWidgetPresenter::textChanged);
    rig.run({Kind::edit, "a"});
    EXPECT_EQ(shown.count(), 1) << "the editor reads the text again";
    EXPECT_EQ(rig.presenter.text(), "");
    rig.run({Kind::leave, "a"});
    EXPECT_EQ(rig.ownSaves(), 0);
}

// The store opens a moment after launch: what is typed meanwhile stays in the editor, through pauses
// and the editor leaving, and goes in at the first pause once the store is open, after the stored
// lines. A store refused meanwhile takes nothing.
TEST(NotesWidgetPresenter, TypingWhileTheStoreOpensIsKeptAndMergedWithTheStoredTextOnceItIsOpen) {
    NoteRig rig;
    rig.run({Kind::arrive, "Stored line"});
    rig.hub().setRepository(nullptr);
    ASSERT_EQ(rig.presenter.notice(), "Opening the store\u2026");
    EXPECT_TRUE(rig.presenter.takesInput());
    rig.run({Kind::edit, "Typed"});
    rig.run({Kind::pause, {}});
    rig.run({Kind::leave, "Typed line"});
    EXPECT_EQ(rig.presenter.text(), "Typed line");
    EXPECT_EQ(rig.ownSaves(), 0);

    QSignalSpy shown(&rig.presenter, &NotesWidgetPresenter::textChanged);
    rig.hub().setRepository(rig.repository.get());
    EXPECT_EQ(rig.presenter.text(), "Typed line") << "nothing replaces the text under the typing";
    EXPECT_EQ(shown.count(), 0);
    rig.run({Kind::pause, {}});
    EXPECT_EQ(rig.presenter.text(), "Stored line\nTyped line");
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(rig.ownSaves(), 1);
    EXPECT_EQ(rig.ownRevision()->text(), "Stored line\nTyped line");

    NoteRig refused;
    refused.hub().setRepository(nullptr);
    refused.run({Kind::edit, "Typed"});
    refused.hub().setStoreProblem(QStringLiteral("the disk is full"));
    EXPECT_EQ(refused.presenter.text(), "");
    EXPECT_FALSE(refused.presenter.takesInput());
}

// What the stored note's first blank line divides: what was typed while the store opened goes after
// all of it, where the editor's insertion point was, and so does a crash before the pause.
TEST(NotesWidgetPresenter, TypingWhileTheStoreOpensGoesAfterTheWholeStoredNote) {
    const struct {
        const char* stored;
        const char* saved;
    } rows[] = {
        {"Title\n\nFirst\nSecond", "Title\n\nFirst\nSecond\nTyped line"},
        {"Ends with a break\n", "Ends with a break\nTyped line"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored);
        NoteRig rig;
        rig.run({Kind::edit, row.stored});
        rig.run({Kind::pause, {}});
        rig.hub().setRepository(nullptr);
        rig.run({Kind::edit, "Typed line"});
        rig.hub().setRepository(rig.repository.get());
        rig.run({Kind::pause, {}});
        EXPECT_EQ(rig.ownRevision()->text(), row.saved);
        EXPECT_EQ(rig.presenter.text(), row.saved);
    }
}

// Keys come faster than the pause: each is kept on this computer at once, so that the next start
// after a crash saves what was typed, merged with what arrived meanwhile as at a pause.
TEST(NotesWidgetPresenter, EveryKeyIsKeptForTheNextStartButSentOnlyAtThePause) {
    NoteRig rig;
    rig.run({Kind::edit, "Shopping"});
    rig.run({Kind::pause, {}});
    rig.run({Kind::edit, "Shopping\nmi"});
    rig.run({Kind::edit, "Shopping\nmilk"});
    EXPECT_EQ(rig.ownSaves(), 1) << "nothing is sent before the pause";
    EXPECT_EQ(rig.ownRevision()->text(), "Shopping");

    rig.otherMachine.saveNote(QStringLiteral("Shopping\nbread"));
    sync::RudaRepository restarted(
        std::make_shared<sync::ModelContext>(std::make_shared<sync::ModelContainer>(rig.records)),
        rig.repository->deviceID(), rig.clock, rig.notifications);
    // Lines typed at one place on two computers stand in the order every computer computes alike.
    const QString merged = restarted.noteText();
    EXPECT_TRUE(merged == "Shopping\nmilk\nbread" || merged == "Shopping\nbread\nmilk")
        << merged.toStdString();
    EXPECT_EQ(rig.ownRevision()->text(), merged);
}

} // namespace
} // namespace vumo::app
