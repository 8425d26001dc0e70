// The Quick Apps pane's model over the recording context: what it offers, what each change does to
// the list and who is told, the open dialog, and what it reads of each app.
#include "VumoNotch/settings/QuickAppsPaneModel.h"
#include "VumoKit/settings/SettingsStore.h"
#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"
#include "VumoNotch/settings/fake/RecordingSettingsContext.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace vumo::app {
namespace {

using services::QuickApp;

// The record id is random on each call, so two records built for one app id still differ. Code
// that finds an app as already chosen must therefore compare app ids, not whole records.
QuickApp app(const char* id, const char* name) {
    return {kit::Uuid::random(), QString::fromLatin1(id), QString::fromUtf8(name), std::nullopt};
}

// The path is derived from the id: "app003" gives "/apps/app003.desktop". Tests below spell such
// paths out, so a change to this pattern has to be made there too.
platform::InstalledApplication installedApp(const QString& id, const QString& name) {
    return {id, name, QStringLiteral("/apps/%1.desktop").arg(id)};
}

QStringList names(const std::vector<QuickApp>& apps) {
    QStringList list;
    for (const QuickApp& a : apps) {
        list.append(a.name);
    }
    return list;
}

QStringList names(const QuickAppRows& rows) {
    QStringList list;
    for (const auto& row : rows.rows()) {
        list.append(row.app.name);
    }
    return list;
}

TEST(QuickAppsOffered, KeepsTheUnchosenInOrderAndSearchesOnlyNamesIgnoringCaseAsTyped) {
    // The last app has "mapper" as its id but "Terminal" as its name. A search for "MAP" that also
    // looked at ids would offer it next to Maps and fail the case.
    const std::vector<QuickApp> installed{app("org.gnome.Calculator", "Calculator"),
                                          app("firefox", "Firefox"), app("org.gnome.Maps", "Maps"),
                                          app("mapper", "Terminal")};
    struct Case {
        const char* what;
        std::vector<QuickApp> chosen;
        QString search;
        QStringList offered;
    };
    const std::vector<Case> cases{
        {"nothing chosen, no search", {}, "", {"Calculator", "Firefox", "Maps", "Terminal"}},
        // Chosen is by app id, whatever record holds it.
        {"chosen by id", {app("firefox", "Old name")}, "", {"Calculator", "Maps", "Terminal"}},
        {"case ignored", {}, "MAP", {"Maps"}},
        {"ids never searched", {}, "gnome", {}},
        {"not trimmed", {}, " maps", {}},
        {"chosen not offered when matching", {app("org.gnome.Maps", "Maps")}, "ma", {}},
        {"all chosen", installed, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(names(QuickAppsPaneModel::offered(installed, c.chosen, c.search)), c.offered);
    }
}

TEST(QuickAppsOffered, SaysWhyNothingIsOfferedWithTheSearchExactlyAsTyped) {
    EXPECT_EQ(QuickAppsPaneModel::emptyText(""), "Everything is already on the Desk.");
    EXPECT_EQ(QuickAppsPaneModel::emptyText("zz"), "Nothing matches \u201Czz\u201D.");
    EXPECT_EQ(QuickAppsPaneModel::emptyText(" Fire "), "Nothing matches \u201C Fire \u201D.");
}

// Fixture for a pane over a fake context. The context holds its catalog, a scan queue the test
// runs by hand, a file picker with a set answer, and a log of calls that tells who was notified.
class QuickAppsPaneModelTest : public testing::Test {
protected:
    // Installs `count` apps named "App 001"… plus the ones given.
    void install(int count, std::vector<platform::InstalledApplication> more = {}) {
        // Counts down so that the catalog holds the apps in reverse: App 003, App 002, App 001 for
        // a count of 3. Results in name order then show that the model sorts and does not just
        // keep the catalog's order.
        for (int i = count; i >= 1; --i) {
            // Padding to three digits makes text order equal number order. Without it "App 10"
            // would sort before "App 2" and the expected rows would be wrong.
            const QString number = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
            context.catalog.applications.push_back(installedApp("app" + number, "App " + number));
        }
        for (auto& a : more) {
            context.catalog.applications.push_back(std::move(a));
        }
    }
    // A new showing whose scan has come back.
    std::unique_ptr<QuickAppsPaneModel> shown() {
        // The order matters: attach() queues the scan, runPending() runs it, and processEvents()
        // delivers the result to the model. Leaving out either of the last two would return a
        // model that is still loading.
        auto model = std::make_unique<QuickAppsPaneModel>();
        model->attach(context);
        context.scanQueue.runPending();
        QCoreApplication::processEvents();
        return model;
    }
    // Reads app ids from the service's own list, not from the model's rows, so a test can tell a
    // saved change from one that is merely drawn.
    QStringList listed() const {
        QStringList list;
        for (const QuickApp& a : context.quickAppsList->apps()) {
            list.append(a.appId);
        }
        return list;
    }

    kit::InMemoryPreferencesDomain domain;
    // Members are built in the order declared and destroyed in reverse. The store refers to the
    // domain and the context to the store, so these three must stay in this order.
    kit::SettingsStore store{domain};
    RecordingSettingsContext context{store};
};

TEST_F(QuickAppsPaneModelTest, LoadsOffTheMainThreadThenOffersTheFirstSixtyByName) {
    install(70);
    // Chosen before the pane attaches, so its row must already show while the scan is still
    // waiting in the queue.
    context.quickApps().add(*services::QuickAppsService::describe(context.catalog, "/apps/app003.desktop"));
    QuickAppsPaneModel model;
    model.attach(context);
    EXPECT_TRUE(model.loading());
    EXPECT_EQ(model.results()->count(), 0);
    EXPECT_EQ(names(*model.chosen()), QStringList{"App 003"});
    EXPECT_EQ(context.scanQueue.pendingCount(), 1u);

    context.scanQueue.runPending();
    QCoreApplication::processEvents();
    EXPECT_FALSE(model.loading());
    // Of 70 apps one is chosen, which leaves 69 to be cut to the limit. With App 003 skipped, the
    // third row is App 004 and the sixtieth is App 061, not App 060.
    ASSERT_EQ(model.results()->count(), QuickAppsPaneModel::listLimit);
    EXPECT_EQ(model.results()->rows().front().app.name, "App 001");
    EXPECT_EQ(model.results()->rows()[2].app.name, "App 004");
    EXPECT_EQ(model.results()->rows().back().app.name, "App 061");
    // Attaching and loading read the list without changing it, so the notches must hear nothing.
    EXPECT_TRUE(context.calls.empty());
}

TEST_F(QuickAppsPaneModelTest, AnAppInstalledTwiceUnderOneIdIsOfferedOnceAndLeavesOnceChosen) {
    install(0,
            {installedApp("dup", "Twice"), {"dup", "Twice", "/other/dup.desktop"}, installedApp("b", "Bee")});
    auto model = shown();
    EXPECT_EQ(names(*model->results()), (QStringList{"Bee", "Twice"}));
    // Row 1 is "Twice", since "Bee" sorts before it. Both catalog entries share the id "dup", so
    // choosing it must not leave the second entry on offer.
    model->add(1);
    EXPECT_EQ(names(*model->results()), QStringList{"Bee"});
    EXPECT_EQ(listed(), QStringList{"dup"});
}

TEST_F(QuickAppsPaneModelTest, EveryChangeSavesCopiesTheListAgainAndTellsTheNotchesOnce) {
    install(4);
    auto model = shown();
    // Rows are counted in the results as they stand at each call. Two adds at 0 leave App 003 and
    // App 004, so row 1 is then App 004.
    model->add(0); // App 001
    model->add(0); // App 002
    model->add(1); // App 004: App 003 is first now
    EXPECT_EQ(listed(), (QStringList{"app001", "app002", "app004"}));
    EXPECT_EQ(names(*model->results()), QStringList{"App 003"});

    // The middle row: up swaps it with the first, down with the last.
    model->move(1, 0);
    EXPECT_EQ(listed(), (QStringList{"app002", "app001", "app004"}));
    // The second argument is the index where the row ends up, not a gap to insert before: moving 1
    // to 2 in a list of three puts app001 last.
    model->move(1, 2);
    EXPECT_EQ(listed(), (QStringList{"app002", "app004", "app001"}));
    EXPECT_EQ(names(*model->chosen()), (QStringList{"App 002", "App 004", "App 001"}));

    // A removed app comes back to its sorted place.
    model->remove(0);
    EXPECT_EQ(names(*model->results()), (QStringList{"App 002", "App 003"}));
    // Three adds, two moves and one removal make six calls. The log is never cleared in this test,
    // so the same six must still stand after the calls with bad rows.
    EXPECT_EQ(context.calls, std::vector<std::string>(6, "refresh quick apps"));

    // What the file holds is what a new service reads.
    services::QuickAppsService reread(context.catalog, context.quickAppsFolder->path());
    EXPECT_EQ(names(reread.apps()), (QStringList{"App 004", "App 001"}));

    // Rows that are not there change nothing and tell nobody.
    model->add(99);
    model->remove(-1);
    model->move(7, 0);
    EXPECT_EQ(context.calls.size(), 6u);
}

TEST_F(QuickAppsPaneModelTest, ChoosingInTheDialogAddsNewEntriesAndTellsTheNotchesEvenWhenNothingWasAdded) {
    install(3);
    auto model = shown();
    model->add(0);
    // Drops the refresh caused by the add above, so the counts in the table start from zero.
    context.calls.clear();

    struct Case {
        const char* what;
        std::optional<QStringList> answer;
        QStringList listed;
        std::size_t calls;
    };
    // The cases build on one another: both the list and the call count carry over. The last case
    // expects 2 because the one before it already made a call, and app003, though answered twice,
    // is added once.
    const std::vector<Case> cases{
        {"cancelled", std::nullopt, {"app001"}, 0},
        {"already chosen or no entry", QStringList{"/apps/app001.desktop", "/tmp/notes.txt"}, {"app001"}, 1},
        {"two new, in the dialog's order",
         QStringList{"/apps/app003.desktop", "/apps/app002.desktop", "/apps/app003.desktop"},
         {"app001", "app003", "app002"},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        context.picker.answer = c.answer;
        model->chooseManually();
        EXPECT_EQ(listed(), c.listed);
        EXPECT_EQ(context.calls.size(), c.calls);
        EXPECT_EQ(model->chosen()->count(), c.listed.size());
    }
    ASSERT_FALSE(context.picker.requests.empty());
    EXPECT_EQ(context.picker.requests.front().folder, "/usr/share/applications");
    EXPECT_EQ(context.picker.requests.front().patterns, QStringList{"*.desktop"});
}

TEST_F(QuickAppsPaneModelTest, AnAppNotFoundShowsMissingWithoutIconAndLooksAreReadOncePerApp) {
    install(2);
    // Found by id though its stored path is gone; not found at all; found only at its stored path.
    context.quickApps().add(
        {kit::Uuid::random(), "app001", "App 001", QStringLiteral("/gone/app001.desktop")});
    context.quickApps().add(
        {kit::Uuid::random(), "removed", "Removed", QStringLiteral("/gone/removed.desktop")});
    // Makes the path exist without listing the app in the catalog, so "local" can be found through
    // its stored path alone.
    context.catalog.existingFiles.insert(QStringLiteral("/kept/local.desktop"));
    context.quickApps().add({kit::Uuid::random(), "local", "Local", QStringLiteral("/kept/local.desktop")});

    auto model = shown();
    // Icons come a few at a time between frames.
    for (int turn = 0; turn < 10; ++turn) {
        QCoreApplication::processEvents();
    }
    const auto& rows = model->chosen()->rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FALSE(rows[0].missing);
    EXPECT_FALSE(rows[0].icon.isNull());
    EXPECT_TRUE(rows[1].missing);
    EXPECT_TRUE(rows[1].icon.isNull());
    EXPECT_FALSE(rows[2].missing);
    EXPECT_FALSE(model->results()->rows().front().icon.isNull());

    // Searching, adding and removing draw the rows again from what was read.
    const int reads = context.catalog.iconReads;
    model->setSearch("App");
    model->setSearch("");
    // App 001 goes back to the first place in the results and is then added again at the end of
    // the chosen list. The last chosen row must have its icon although nothing was read anew.
    model->remove(0);
    model->add(0);
    for (int turn = 0; turn < 10; ++turn) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(context.catalog.iconReads, reads);
    EXPECT_FALSE(model->chosen()->rows().back().icon.isNull());
}

TEST_F(QuickAppsPaneModelTest, AScanThatReturnsAfterThePaneLeftIsDropped) {
    install(3);
    auto model = std::make_unique<QuickAppsPaneModel>();
    model->attach(context);
    // The model is destroyed while its scan is still queued. The scan then runs and its result is
    // delivered with no model left to take it; the test passes if that does no harm.
    model.reset();
    context.scanQueue.runPending();
    QCoreApplication::processEvents();
    SUCCEED();
}

} // namespace
} // namespace vumo::app
