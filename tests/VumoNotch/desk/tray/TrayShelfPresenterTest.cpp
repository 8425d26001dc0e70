/*
 * Drives the Tray shelf's presenter without any QML: events go to a real view model, items go
 * straight into the hub's Tray store, and results are read from the chip model, the header texts
 * and recording doubles. Items are named by single letters, so a whole row or selection compares
 * as a short string such as "dacb". The presenter, the view model and the store are live together,
 * so a test fills the store and opens the Tray tab before it acts on chips. Picture loading waits
 * until `settle` drains the file queue, which lets a test change the Tray between a request and
 * its answer.
 */
#include "VumoNotch/NotchSurfaceFixture.h"
#include "VumoNotch/views/RecordingDrawerActions.h"

#include "VumoNotch/desk/tray/PreviewPanel.h"
#include "VumoNotch/desk/tray/TrayShelfEnvironment.h"
#include "VumoNotch/desk/tray/TrayShelfPresenter.h"
#include "VumoPlatform/pasteboard/fake/FakeGeneralPasteboard.h"
#include "VumoPlatform/runtime/fake/ManualSerialQueue.h"
#include "VumoPlatform/workspace/fake/RecordingFileRevealer.h"
#include "VumoServices/tray/TrayStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPersistentModelIndex>
#include <QSignalSpy>

#include <functional>
#include <map>

namespace vumo::app {
namespace {

using kit::NotchEvent;
using kit::RudaTab;
using services::TrayItem;

// Flattens each call into one string, the file names joined by commas and then the start index, so
// previewing b and d from the first gives "b,d@0". Each call adds its own entry, so a second,
// unwanted preview shows up as well.
struct RecordingPreview final : PreviewPanel {
    void show(const QList<QUrl>& urls, int startIndex) override {
        QStringList names;
        for (const QUrl& url : urls) {
            names << url.fileName();
        }
        shown << names.join(QLatin1Char(',')) + QStringLiteral("@%1").arg(startIndex);
    }
    QStringList shown;
};

// Drops the folders, which lie in a temporary directory whose path changes from run to run:
// ".../a/a" and ".../b/b" become "a,b". The order is kept, and an empty list gives an empty
// string.
QString namesOf(const QStringList& paths) {
    QStringList names;
    for (const QString& path : paths) {
        names << QFileInfo(path).fileName();
    }
    return names.join(QLatin1Char(','));
}

// The constructor builds the view model, the items and the presenter but opens nothing and leaves
// the store alone; each test does both itself, in the order it wants to examine.
struct TrayShelfPresenterTest : NotchSurfaceFixture {
    TrayShelfPresenterTest() {
        settings.setQuickPeekEnabled(false);
        model = makeModel();
        model->recomputeLayout();
        // `arg` fills both markers with the same letter, so item a is stored at "a/a" in the
        // temporary directory. Only the path is made here; the picture test writes the files it
        // needs.
        for (const char name : std::string("abcde")) {
            TrayItem item;
            item.id = kit::Uuid::random();
            item.displayName = QString(QLatin1Char(name));
            item.storedPath = dir.filePath(QStringLiteral("%1/%1").arg(QLatin1Char(name)));
            catalogue.emplace(name, item);
        }
        // The environment is filled before the presenter is built from it. It holds pointers to
        // members of this fixture, which therefore have to outlive the presenter.
        environment.preview = &preview;
        environment.clipboard = &clipboard;
        environment.revealer = &revealer;
        environment.hub = &hub();
        presenter = std::make_unique<TrayShelfPresenter>(*model, actions, environment);
    }

    // The letters give the Tray order, and `at` throws for a letter outside a to e. The items are
    // copies, so a test may alter one without touching the catalogue.
    std::vector<TrayItem> items(const std::string& names) const {
        std::vector<TrayItem> list;
        for (const char name : names) {
            list.push_back(catalogue.at(name));
        }
        return list;
    }
    QString id(char name) const { return QString::fromStdString(catalogue.at(name).id.toString()); }
    void openTray() {
        model->send(NotchEvent::click());
        model->send(NotchEvent::selectTab(RudaTab::tray));
    }
    // The chip rows' names, top to bottom.
    std::string rows() {
        std::string text;
        QAbstractItemModel* chips = presenter->chips();
        for (int row = 0; row < chips->rowCount(); ++row) {
            text += chips->index(row, 0).data(TrayChipListModel::nameRole).toString().toStdString();
        }
        return text;
    }
    // The row is looked up by id on each call, so a letter still finds its chip after the Tray has
    // been reordered.
    QVariant role(char name, int role) {
        TrayChipListModel& chips = presenter->chipModel();
        return chips.index(chips.rowOf(catalogue.at(name).id), 0).data(role);
    }
    // Queued work can post events, and handling those can queue more work, so the two are drained
    // in turn until the queue is empty. Testing at the end delivers posted events at least once,
    // even if no work was waiting.
    void settle() {
        do {
            trayFiles.runPending();
            QCoreApplication::sendPostedEvents();
        } while (trayFiles.pendingCount() > 0);
    }

    QTemporaryDir dir;
    services::TrayStore& store = hub().trayStore();
    std::map<char, TrayItem> catalogue;
    RecordingDrawerActions actions;
    RecordingPreview preview;
    platform::FakeGeneralPasteboard clipboard;
    platform::RecordingFileRevealer revealer;
    TrayShelfEnvironment environment;
    // Members are destroyed in reverse order, so the presenter goes first, then the view model it
    // refers to, then the doubles. Keep these two last.
    std::unique_ptr<NotchViewModel> model;
    std::unique_ptr<TrayShelfPresenter> presenter;
};

// A chip keeps its row, and so its delegate, while the Tray changes around it; nothing resets.
TEST_F(TrayShelfPresenterTest, RowsFollowTheTrayByIdWithoutAReset) {
    openTray();
    hub().trayStore().setItemsForTesting(items("abc"));
    ASSERT_EQ(rows(), "abc");
    // Qt keeps a persistent index on its row through inserts and moves, and invalidates it when
    // the row is removed or the model resets. It therefore shows whether b's row really survived
    // or was dropped and made again.
    const QPersistentModelIndex b(presenter->chips()->index(1, 0));
    QSignalSpy resets(presenter->chips(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(presenter->chips(), &QAbstractItemModel::dataChanged);

    // Each step starts from the one before: "dacb" inserts d and swaps b and c, "cbda" only
    // reorders, "b" drops three at once, "eb" inserts in front, and "bea" mixes a move with an
    // insert. b stays in all but the last, so its index must hold until then.
    const std::string steps[] = {"dacb", "cbda", "b", "eb", "bea", "abe", ""};
    for (const std::string& step : steps) {
        SCOPED_TRACE(step);
        hub().trayStore().setItemsForTesting(items(step));
        EXPECT_EQ(rows(), step);
        // The empty last step removes b's row, and its index with it, so the index is checked only
        // while b is in the Tray.
        if (step.find('b') != std::string::npos) {
            ASSERT_TRUE(b.isValid());
            EXPECT_EQ(b.data(TrayChipListModel::nameRole).toString(), QStringLiteral("b"));
        }
    }
    EXPECT_EQ(resets.count(), 0);

    // A change to one item is a change of its row alone.
    hub().trayStore().setItemsForTesting(items("abc"));
    // The steps and the refill may have reported changes of their own; only what the next update
    // emits is to be counted.
    changes.clear();
    auto changed = items("abc");
    changed[1].byteSize = 2048;
    hub().trayStore().setItemsForTesting(changed);
    // The signal's arguments are the first index, the last index and the roles. b is in row 1, and
    // its new size shows only in the subtitle, so no other role may be reported.
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].value<QModelIndex>().row(), 1);
    EXPECT_EQ(changes[0][2].value<QList<int>>(), QList<int>{TrayChipListModel::subtitleRole});
}

// A file name may hold a line feed; the chip and its help still show all of it, on one line.
TEST_F(TrayShelfPresenterTest, AChipShowsItsWholeNameOnOneLine) {
    openTray();
    auto list = items("a");
    // The id stays the catalogue's, so `role('a')` still finds this chip under its new name.
    list[0].displayName = QStringLiteral("minutes\n2019.txt");
    hub().trayStore().setItemsForTesting(list);
    EXPECT_EQ(role('a', TrayChipListModel::nameRole).toString(), QStringLiteral("minutes 2019.txt"));
    EXPECT_TRUE(role('a', TrayChipListModel::helpRole)
                    .toString()
                    .startsWith(QStringLiteral("minutes 2019.txt \u2014")))
        << role('a', TrayChipListModel::helpRole).toString().toStdString();
}

TEST_F(TrayShelfPresenterTest, ItBrowsesEachTimeTheTrayTabAppearsAndPrunesOnlyWhileShown) {
    hub().trayStore().setItemsForTesting(items("abc"));
    openTray();
    // The Ctrl-click starts selecting. From then on a plain click adds to the selection too, where
    // it would otherwise preview the chip.
    presenter->chipClicked(id('a'), Qt::ControlModifier);
    presenter->chipClicked(id('b'), Qt::NoModifier);
    EXPECT_TRUE(presenter->selecting());
    EXPECT_EQ(presenter->countText(), QStringLiteral("2 selected"));
    EXPECT_EQ(role('b', TrayChipListModel::selectedRole), true);
    // Dragging a selected chip carries the whole selection, while dragging an unselected one, such
    // as c, carries that chip alone.
    EXPECT_EQ(namesOf(role('a', TrayChipListModel::dragPathsRole).toStringList()), QStringLiteral("a,b"));
    EXPECT_EQ(namesOf(role('c', TrayChipListModel::dragPathsRole).toStringList()), QStringLiteral("c"));

    hub().trayStore().setItemsForTesting(items("bc"));
    EXPECT_EQ(presenter->countText(), QStringLiteral("1 selected")) << "a left the selection with the Tray";
    EXPECT_EQ(namesOf(role('b', TrayChipListModel::dragPathsRole).toStringList()), QStringLiteral("b"));

    // Leaving the tab and coming back drops the selection, so the header counts the Tray again: b
    // and c give "2 items" in place of "1 selected".
    model->send(NotchEvent::selectTab(RudaTab::ruda));
    EXPECT_FALSE(presenter->shown());
    model->send(NotchEvent::selectTab(RudaTab::tray));
    EXPECT_TRUE(presenter->shown());
    EXPECT_FALSE(presenter->selecting());
    EXPECT_EQ(presenter->countText(), QStringLiteral("2 items"));
    EXPECT_FALSE(role('b', TrayChipListModel::selectedRole).toBool());

    // The spy is made after the steps above, so its count starts at zero. The first change of the
    // setting alters the hint and notifies once; setting the same value and the same items again
    // must add nothing.
    QSignalSpy header(presenter.get(), &TrayShelfPresenter::headerChanged);
    settings.setTrayCopyByDefault(false);
    EXPECT_EQ(presenter->hintText(), QStringLiteral("drag out to move"));
    EXPECT_EQ(header.count(), 1);
    settings.setTrayCopyByDefault(false);
    hub().trayStore().setItemsForTesting(items("bc"));
    EXPECT_EQ(header.count(), 1) << "nothing notifies without a change";
}

// Every action of the shelf and its chips reaches the one double it should, with the stored paths.
TEST_F(TrayShelfPresenterTest, ActionsReachTheirServicesWithTheItemsActedOn) {
    // `act` is handed the presenter because the loop builds a new one for each row. Expected
    // previews use `RecordingPreview`'s form, copies are comma-joined names, and drawer calls read
    // as the call, then a colon and its items where it has them.
    struct Row {
        const char* name;
        const char* selected; // chosen before the action; none: browsing
        std::function<void(TrayShelfPresenter&)> act;
        const char* previewed;
        const char* copied;
        const char* revealed;
        const char* drawer;
    };
    // The letters in `selected` are clicked as written while the Tray holds "abcd". "db" must
    // therefore come out as "b,d" and "ca" as "a,c": the result follows the Tray and not the order
    // of the clicks.
    const Row rows[] = {
        {"a plain click previews the chip", "", [this](auto& p) { p.chipClicked(id('b'), Qt::NoModifier); },
         "b@0", "", "", ""},
        {"a Ctrl-click selects instead", "", [this](auto& p) { p.chipClicked(id('b'), Qt::ControlModifier); },
         "", "", "", ""},
        {"Quick Look shows the selection in Tray order", "db", [](auto& p) { p.quickLookSelection(); },
         "b,d@0", "", "", ""},
        {"Copy writes the selection's stored files", "db", [](auto& p) { p.copySelection(); }, "", "b,d", "",
         ""},
        {"Copy with nothing chosen leaves the clipboard alone", "-", [](auto& p) { p.copySelection(); }, "",
         "", "", ""},
        {"Remove asks the drawer for the selection", "ca", [](auto& p) { p.removeSelection(); }, "", "", "",
         "removeTrayItems:a,c"},
        {"the hover × removes its own item alone", "ab", [this](auto& p) { p.removeChip(id('a')); }, "", "",
         "", "removeTrayItems:a"},
        {"Paste", "", [](auto& p) { p.paste(); }, "", "", "", "pasteIntoTray"},
        {"Clear", "", [](auto& p) { p.clear(); }, "", "", "", "clearTray"},
        {"the all-items chip previews everything", "", [](auto& p) { p.allChipClicked(); }, "a,b,c,d@0", "",
         "", ""},
        {"a stale id does nothing", "", [](auto& p) { p.chipClicked(QStringLiteral("nonsense"), 0); }, "", "",
         "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new presenter carries no selection over from the row before, and closing the notch
        // makes `openTray` start from the same state each time.
        presenter = std::make_unique<TrayShelfPresenter>(*model, actions, environment);
        model->send(NotchEvent::forceClose());
        hub().trayStore().setItemsForTesting(items("abcd"));
        openTray();
        // "-" enters selecting with nothing chosen, which no chip click can set up alone. For an
        // empty string this reads the terminator, so the shelf stays browsing.
        if (row.selected[0] == '-') {
            presenter->startSelecting();
        }
        for (const char name : std::string(row.selected)) {
            if (name != '-') {
                presenter->chipClicked(id(name), Qt::ControlModifier);
            }
        }
        // The doubles live through all rows and may have recorded the setup, so they are emptied
        // just before the action. The change count is read after the clipboard is emptied, since
        // that copy may itself raise it.
        preview.shown.clear();
        clipboard.copy({});
        const long clipboardCount = clipboard.changeCount();
        revealer.revealed.clear();
        actions.calls.clear();

        row.act(*presenter);
        EXPECT_EQ(preview.shown.join(QLatin1Char('|')), QString::fromUtf8(row.previewed));
        EXPECT_EQ(namesOf(clipboard.content().files), QString::fromUtf8(row.copied));
        // Copying an empty list would leave the clipboard's files just as empty as no copy at all;
        // only the change count tells the two apart.
        if (row.copied[0] == '\0') {
            EXPECT_EQ(clipboard.changeCount(), clipboardCount) << "the clipboard is untouched";
        }
        EXPECT_EQ(actions.calls.join(QLatin1Char('|')), QString::fromUtf8(row.drawer));
    }

    // After Remove the selection is empty and selecting goes on; the removed chip left it too.
    hub().trayStore().setItemsForTesting(items("abcd"));
    presenter->chipClicked(id('a'), Qt::ControlModifier);
    presenter->chipClicked(id('b'), Qt::NoModifier);
    // The test leaves the store as it is between this call and the checks, so the selection is
    // emptied by the removal request itself. With nothing chosen the header prompts for items and
    // the actions are disabled.
    presenter->removeSelection();
    EXPECT_TRUE(presenter->selecting());
    EXPECT_EQ(presenter->countText(), QStringLiteral("Select items"));
    EXPECT_FALSE(presenter->actionsEnabled());
}

TEST_F(TrayShelfPresenterTest, TheChipMenuActsOnWhatADragWouldCarry) {
    hub().trayStore().setItemsForTesting(items("abcd"));
    openTray();
    struct Popped {
        NotchMenu menu;
        QPoint at;
    };
    std::vector<Popped> popped;
    // Replacing the popper catches each menu with its position, so the entries can be read and run
    // from here.
    presenter->setMenuPopper([&](const NotchMenu& menu, QPoint at) { popped.push_back({menu, at}); });
    const auto titles = [](const NotchMenu& menu) {
        std::string text;
        for (const NotchMenuEntry& entry : menu) {
            text += (entry.separator ? std::string("—") : entry.title) + "|";
        }
        return text;
    };

    // Nothing is selected, so the menu is about c alone and its titles carry no count. The
    // position is rounded to whole pixels: 40.6 becomes 41 and 12.2 becomes 12.
    presenter->showChipMenu(id('c'), QPointF(40.6, 12.2));
    ASSERT_EQ(popped.size(), 1u);
    EXPECT_EQ(popped[0].at, QPoint(41, 12));
    EXPECT_EQ(titles(popped[0].menu), "Preview|Show in Folder|Copy|—|Remove|");

    presenter->chipClicked(id('d'), Qt::ControlModifier);
    presenter->chipClicked(id('b'), Qt::ControlModifier);
    presenter->chipClicked(id('a'), Qt::ControlModifier);
    // b is one of three selected chips, so its menu stands for all three. They were clicked as d,
    // b, a, yet each action below receives a, b, d.
    const NotchMenu menu = presenter->chipMenu(catalogue.at('b'));
    EXPECT_EQ(titles(menu), "Preview 3 Items|Show in Folder|Copy 3 Items|—|Remove 3 Items|");
    for (const NotchMenuEntry& entry : menu) {
        // The separator has no action to run. Remove comes last, so the entries before it still
        // act on the full selection.
        if (entry.action) {
            entry.action();
        }
    }
    EXPECT_EQ(preview.shown, QStringList{QStringLiteral("a,b,d@0")});
    ASSERT_EQ(revealer.revealed.size(), 1);
    EXPECT_EQ(namesOf(revealer.revealed[0]), QStringLiteral("a,b,d"));
    EXPECT_EQ(namesOf(clipboard.content().files), QStringLiteral("a,b,d"));
    EXPECT_EQ(actions.calls, QStringList{QStringLiteral("removeTrayItems:a,b,d")});
    EXPECT_EQ(presenter->countText(), QStringLiteral("Select items")) << "removed items leave the selection";

    // A menu still up when its shelf goes does nothing.
    const NotchMenu late = presenter->chipMenu(catalogue.at('c'));
    // `late` is a value and outlives the presenter. Its last entry is Remove, which must notice
    // that the shelf is gone: the count stays at the one call recorded above.
    presenter.reset();
    late.back().action();
    EXPECT_EQ(actions.calls.size(), 1);
}

// The picture is asked once per appearance; an answer for a chip gone or asked again is dropped.
TEST_F(TrayShelfPresenterTest, PicturesArriveOnlyForChipsStillOnScreen) {
    auto list = items("abc");
    for (TrayItem& item : list) {
        // The folder must exist before the picture is saved into it, and "PNG" is named there
        // because a file called "a" has no suffix from which Qt could choose a format.
        QDir().mkpath(QFileInfo(item.storedPath).path());
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(item.storedPath, "PNG"));
        item.utTypeIdentifier = QStringLiteral("image/png");
        // The catalogue takes over the altered item, so the later `items("ab")` hands the store
        // the same picture type and only c's removal is a change.
        catalogue[item.displayName[0].toLatin1()] = item;
    }
    hub().trayStore().setItemsForTesting(list);
    openTray();
    const auto picture = [this](char name) {
        return role(name, TrayChipListModel::thumbnailRole).value<QImage>();
    };

    // All three requests are made before the queue runs. Then b leaves the screen and c leaves the
    // Tray, so when `settle` brings the answers only a may still take its picture.
    presenter->chipAppeared(id('a'));
    presenter->chipAppeared(id('b'));
    presenter->chipAppeared(id('c'));
    presenter->chipDisappeared(id('b'));
    hub().trayStore().setItemsForTesting(items("ab"));
    settle();
    EXPECT_FALSE(picture('a').isNull());
    EXPECT_TRUE(picture('b').isNull()) << "b went away before its answer";

    // b comes back: it asks again and gets its own.
    presenter->chipAppeared(id('b'));
    settle();
    EXPECT_FALSE(picture('b').isNull());
}

} // namespace
} // namespace vumo::app
