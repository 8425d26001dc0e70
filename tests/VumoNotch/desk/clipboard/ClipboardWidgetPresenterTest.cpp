/*
 * Tests the clipboard presenter without any QML: clips are recorded in the hub's clipboard
 * service, and the presenter's row model is read back through its roles. Restoring a clip writes
 * to the fixture's pasteboard and marks the row as copied until a timer on the manual scheduler
 * runs out. Time moves only when a test advances that scheduler, so expiry can be checked to the
 * hundredth of a second.
 */
#include "VumoNotch/NotchSurfaceFixture.h"

#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/clipboard/ClipboardWidgetPresenter.h"
#include "VumoServices/clipboard/ClipboardService.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vumo::app {
namespace {

using Kind = services::Clip::Kind;

struct ClipboardWidgetPresenterTest : NotchSurfaceFixture {
    // Another application copies; the hub tells every screen.
    void copied(const QString& text, Kind kind = Kind::text) {
        services::Clip clip;
        // Each clip gets a fresh id, so two clips with equal text would still be told apart by
        // restore and remove.
        clip.id = kit::Uuid::random();
        clip.kind = kind;
        clip.text = text;
        history.record(clip);
    }

    // One row as the user would see it, in plain strings so that a failed comparison prints
    // readable rows.
    struct Shown {
        std::string symbol;
        std::string text;
        bool justCopied;
        friend bool operator==(const Shown&, const Shown&) = default;
        friend std::ostream& operator<<(std::ostream& out, const Shown& row) {
            return out << row.symbol << " " << row.text << (row.justCopied ? " (copied)" : "");
        }
    };
    // Reads the model afresh on each call, so a result is a snapshot and later changes do not show
    // in it.
    std::vector<Shown> shown() {
        std::vector<Shown> rows;
        QAbstractItemModel& list = *presenter.rows();
        for (int i = 0; i < list.rowCount(); ++i) {
            const QModelIndex at = list.index(i, 0);
            rows.push_back({at.data(ClipRowListModel::symbolRole).toString().toStdString(),
                            at.data(ClipRowListModel::textRole).toString().toStdString(),
                            at.data(ClipRowListModel::justCopiedRole).toBool()});
        }
        return rows;
    }
    // Ids are looked up by position at the time of the call; after a copy or a removal the same
    // index can mean another clip.
    QString idAt(int row) {
        return presenter.rows()->index(row, 0).data(ClipRowListModel::clipIdRole).toString();
    }
    std::vector<bool> copiedFlags() {
        std::vector<bool> flags;
        for (const Shown& row : shown()) {
            flags.push_back(row.justCopied);
        }
        return flags;
    }

    std::unique_ptr<NotchViewModel> model = makeModel();
    services::ClipboardService& history = hub().clipboardService();
    RudaActions actions{*model, rudaEnvironment()};
    // Declared last because it is built from the model, the actions and the scheduler, and so it
    // is also destroyed before the model and the actions.
    ClipboardWidgetPresenter presenter{*model, actions, scheduler};
};

TEST_F(ClipboardWidgetPresenterTest, RowsFollowTheHistoryNewestFirstWithTheLookOfTheirKind) {
    QSignalSpy switched(&presenter, &ClipboardWidgetPresenter::hasClipsChanged);
    EXPECT_FALSE(presenter.hasClips());
    copied(QStringLiteral("https://example.org"), Kind::url);
    copied(QStringLiteral("Image"), Kind::image);
    copied(QStringLiteral("notes.txt"), Kind::file);
    copied(QStringLiteral("two\nlines"));
    EXPECT_TRUE(presenter.hasClips());
    // Four copies, one signal: only the step from an empty to a filled history changes hasClips.
    EXPECT_EQ(switched.count(), 1);
    EXPECT_EQ(shown(), (std::vector<Shown>{{"text.alignleft", "two lines", false},
                                           {"doc", "notes.txt", false},
                                           {"photo", "Image", false},
                                           {"link", "https://example.org", false}}));
    // Row 3 is the oldest clip, the link, and the model and the hub agree on its position and its
    // id.
    EXPECT_EQ(presenter.rows()->index(3, 0).data(ClipRowListModel::clipIdRole).toString().toStdString(),
              hub().clips()[3].id.toString());
}

TEST_F(ClipboardWidgetPresenterTest, AClickRestoresTheClipInPlaceAndEveryClickEndsCopiedOnItsOwnTimer) {
    copied(QStringLiteral("older"));
    copied(QStringLiteral("newer"));
    const auto before = hub().clips();

    presenter.restore(idAt(1));
    EXPECT_EQ(pasteboard.content().text, QStringLiteral("older"));
    EXPECT_EQ(hub().clips(), before) << "restoring neither moves nor adds a clip";
    EXPECT_EQ(shown()[1], (Shown{"text.alignleft", "older", true}));
    EXPECT_EQ(copiedFlags(), (std::vector<bool>{false, true}));

    // Clicks at 0, 0.5 and 1.5 s: each one's own 1.2 s runs out, the first at 1.2 s and the second
    // at 1.7 s, cutting the third short.
    scheduler.advance(0.5);
    // A second click at 0.5 s while the first confirmation still runs; it adds a timer that is due
    // at 1.7 s and does not push back the first.
    presenter.restore(idAt(1));
    // The clock is now at 1.19 s, just short of the first timer; the next step of 0.01 s reaches
    // it.
    scheduler.advance(0.69);
    EXPECT_EQ(copiedFlags(), (std::vector<bool>{false, true}));
    scheduler.advance(0.01);
    EXPECT_EQ(copiedFlags(), (std::vector<bool>{false, false})) << "1.2 s after the first click";
    scheduler.advance(0.3);
    // The third click, at 1.5 s, turns the mark on again. Its own timer is due at 2.7 s, but the
    // second click's timer ends the mark at 1.7 s.
    presenter.restore(idAt(1));
    EXPECT_EQ(copiedFlags(), (std::vector<bool>{false, true}));
    scheduler.advance(0.2);
    EXPECT_EQ(copiedFlags(), (std::vector<bool>{false, false})) << "the second click's time is up";
    // From 1.7 s to 2.7 s, when the third click's timer runs out too and none is left.
    scheduler.advance(1);
    EXPECT_EQ(scheduler.activeCount(), 0u);
    EXPECT_EQ(hub().clips(), before);
    history.poll();
    EXPECT_EQ(history.clips(), before) << "the restore's own change is not recorded";
}

TEST_F(ClipboardWidgetPresenterTest, CopiedStaysWithItsClipWhileTheHistoryChangesAndANewRowStartsWithout) {
    copied(QStringLiteral("kept"));
    presenter.restore(idAt(0));
    // The new clip takes row 0 and pushes the confirmed one to row 1. The mark has to follow the
    // clip's id, not the row number.
    copied(QStringLiteral("arrived"));
    EXPECT_EQ(shown(),
              (std::vector<Shown>{{"text.alignleft", "arrived", false}, {"text.alignleft", "kept", true}}));
    scheduler.advance(1.2);
    EXPECT_EQ(copiedFlags(), (std::vector<bool>{false, false}));

    // A row removed while confirming leaves no timer behind.
    presenter.restore(idAt(0));
    presenter.remove(idAt(0));
    EXPECT_EQ(scheduler.activeCount(), 0u);
    EXPECT_EQ(shown(), (std::vector<Shown>{{"text.alignleft", "kept", false}}));
}

TEST_F(ClipboardWidgetPresenterTest, RemoveTakesOnlyItsClipAndClearEmptiesTheHistory) {
    copied(QStringLiteral("first"));
    copied(QStringLiteral("second"));
    copied(QStringLiteral("third"));
    // Row 2 is the oldest clip, "first". Its confirmation is still running through the removal and
    // the clearing below, as the scheduler is not advanced in this test.
    presenter.restore(idAt(2));
    QSignalSpy switched(&presenter, &ClipboardWidgetPresenter::hasClipsChanged);

    presenter.remove(idAt(1));
    EXPECT_EQ(pasteboard.content().text, QStringLiteral("first")) << "removing restores nothing";
    EXPECT_EQ(shown(),
              (std::vector<Shown>{{"text.alignleft", "third", false}, {"text.alignleft", "first", true}}));
    ASSERT_EQ(history.clips().size(), 2u);
    // An id that matches no clip is ignored.
    presenter.remove(QStringLiteral("not listed"));
    EXPECT_EQ(history.clips().size(), 2u);

    presenter.clear();
    EXPECT_TRUE(history.clips().empty());
    EXPECT_FALSE(presenter.hasClips());
    // The spy was attached while the list was already filled, so the single signal is the one for
    // becoming empty; removing one of three clips sent none.
    EXPECT_EQ(switched.count(), 1);
    // Clearing also ends the timer of the clip that was still confirming.
    EXPECT_EQ(scheduler.activeCount(), 0u);
}

} // namespace
} // namespace vumo::app
