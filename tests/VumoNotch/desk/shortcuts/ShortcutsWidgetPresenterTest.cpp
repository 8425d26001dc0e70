/*
 * Checks the shortcuts presenter without a view: which rows it lists, what a click passes to the
 * shortcut library and how a failed run is reported. Shortcuts are written through a separate
 * model context and reach the presenter when the repository refreshes; run then takes a row's id
 * back to the stored shortcut. Most tests record runs in the fake library, while the script tests
 * replace it with a real folder of shell programs and wait for their results.
 */
#include "VumoNotch/RudaRig.h"

#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/shortcuts/ShortcutRow.h"
#include "VumoNotch/desk/shortcuts/ShortcutsWidgetPresenter.h"
#include "VumoPlatform/shortcuts/linux/ShortcutsFolder.h"
#include "VumoSync/records/Records.h"

#include "support/WaitUntil.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>

namespace vumo::app {
namespace {

using sync::ShortcutSnapshot;

// The label decides by being set, not by having text, and the symbol and id pass through
// unchanged.
TEST(ShortcutRow, ShowsTheUsersLabelWheneverOneIsSet) {
    struct Case {
        const char* name;
        std::optional<QString> customName;
        QString shown;
    };
    // QString() in the last case is a set optional holding an empty string, unlike nullopt. The
    // row therefore shows nothing instead of falling back to "Upload Photos".
    const Case cases[] = {
        {"no label", std::nullopt, QStringLiteral("Upload Photos")},
        {"a label of its own", QStringLiteral("Send to Nas"), QStringLiteral("Send to Nas")},
        {"an empty label", QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ShortcutSnapshot shortcut{kit::Uuid::random(), QStringLiteral("Upload Photos"), c.customName,
                                        QStringLiteral("arrow.up"), std::nullopt};
        const ShortcutRow row = ShortcutRow::from(shortcut);
        EXPECT_EQ(row.name, c.shown);
        EXPECT_EQ(row.symbol, "arrow.up");
        EXPECT_EQ(row.id.toStdString(), shortcut.id.toString());
    }
}

struct ShortcutsWidgetPresenterTest : RudaRig {
    // Over `library` when given, the fake one otherwise.
    explicit ShortcutsWidgetPresenterTest(platform::ShortcutLibrary* library = nullptr)
        : runsWith(library != nullptr ? library : &shortcutLibrary) {
        // Both names go into one list, so their order can be checked too.
        for (const char* name : {RudaNotifications::openSettings, RudaNotifications::openShortcuts}) {
            observations.push_back(notifications.observe<int>(
                name, std::weak_ptr<int>(observer), [this, name](int&) { posted.emplace_back(name); }));
        }
    }

    // Stores a shortcut as the settings window or another machine would, then lets the repository
    // read it.
    kit::Uuid store(const char* name, std::optional<QString> customName, std::optional<QString> input,
                    std::int64_t sortIndex) {
        const kit::Uuid id = kit::Uuid::random();
        // A second context over the same records keeps the write apart from the repository's own
        // context, which is why the refresh below is needed.
        sync::ModelContext elsewhere(std::make_shared<sync::ModelContainer>(records));
        elsewhere.insert(std::make_shared<sync::SyncedShortcut>(id, QString::fromUtf8(name), customName,
                                                                QStringLiteral("bolt"), input, sortIndex));
        // The save gives an error or nothing. ASSERT cannot be used here, because it needs a
        // function that returns void.
        EXPECT_EQ(elsewhere.save(), std::nullopt);
        repository->refresh();
        return id;
    }
    // Reads the names through the model's role, as a view does, so it covers both the order and
    // the label.
    std::vector<std::string> names() {
        std::vector<std::string> shown;
        QAbstractItemModel& rows = presenter.rows();
        for (int i = 0; i < rows.rowCount(); ++i) {
            shown.push_back(rows.index(i, 0).data(ShortcutListModel::nameRole).toString().toStdString());
        }
        return shown;
    }
    QString idAt(int row) {
        return presenter.rows().index(row, 0).data(ShortcutListModel::shortcutIdRole).toString();
    }

    // Stands before model, whose initialiser reads it; members are initialised in the order of
    // their declaration.
    platform::ShortcutLibrary* runsWith;
    // The library is put in place before handOver and makeModel, so that what they build runs
    // shortcuts with the chosen one.
    std::unique_ptr<NotchViewModel> model = [this] {
        shortcuts = runsWith;
        handOver();
        return makeModel();
    }();
    RudaActions actions{*model, rudaEnvironment()};
    // Built on model and actions, so it stays below them and is destroyed before them.
    ShortcutsWidgetPresenter presenter{*model, actions};
    std::shared_ptr<int> observer = std::make_shared<int>(0);
    std::vector<kit::Subscription> observations;
    std::vector<std::string> posted;
};

TEST_F(ShortcutsWidgetPresenterTest, ListsInSortOrderAndKeepsRowsThatStay) {
    QSignalSpy emptyChanges(&presenter, &ShortcutsWidgetPresenter::emptyChanged);
    EXPECT_TRUE(presenter.empty());
    store("Lights", std::nullopt, std::nullopt, 1);
    // Stored second but with sort index 0, so it has to come before "Lights" with its 1.
    const kit::Uuid first = store("Upload", QStringLiteral("Send it"), std::nullopt, 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"Send it", "Lights"}));
    EXPECT_FALSE(presenter.empty());
    // Two shortcuts were stored, but the list stopped being empty only once.
    EXPECT_EQ(emptyChanges.count(), 1);

    // The spies start after both inserts, so they count the removal alone. One removed row and no
    // reset mean that a view can keep the rows that stay.
    QSignalSpy resets(&presenter.rows(), &QAbstractItemModel::modelReset);
    QSignalSpy removals(&presenter.rows(), &QAbstractItemModel::rowsRemoved);
    repository->removeShortcut(first);
    EXPECT_EQ(names(), std::vector<std::string>{"Lights"});
    EXPECT_EQ(removals.count(), 1);
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(ShortcutsWidgetPresenterTest, AClickRunsTheShortcutsOwnNameWithItsInput) {
    store("Upload Photos", QStringLiteral("Send"), QStringLiteral("hello"), 0);
    // An input that is set but empty is run as no input, which is why the second expected run has
    // nullopt.
    store("Lights", std::nullopt, QString(), 1);
    presenter.run(idAt(0));
    presenter.run(idAt(1));
    // An id that is not in the list has to be ignored; the expected list below has no third run.
    presenter.run(QStringLiteral("not-listed"));
    EXPECT_EQ(shortcutLibrary.runs,
              (std::vector<platform::ShortcutRun>{{QStringLiteral("Upload Photos"), QByteArray("hello")},
                                                  {QStringLiteral("Lights"), std::nullopt}}));
}

TEST_F(ShortcutsWidgetPresenterTest, WithoutARepositoryItIsEmptyAndARepositoryArrivingLater) {
    store("Lights", std::nullopt, std::nullopt, 0);
    // The same repository is taken away and given back, so the row must return without being
    // stored again. The hub gets a plain pointer and the rig keeps the ownership.
    hub().setRepository(nullptr);
    EXPECT_TRUE(presenter.empty());
    hub().setRepository(repository.get());
    EXPECT_EQ(names(), std::vector<std::string>{"Lights"});
}

TEST_F(ShortcutsWidgetPresenterTest, ChoosingShortcutsOpensSettingsThenItsShortcutsPage) {
    presenter.configure();
    EXPECT_EQ(posted,
              (std::vector<std::string>{RudaNotifications::openSettings, RudaNotifications::openShortcuts}));
}

// Programs in a folder of the test's own, made before the hub that runs them.
struct ShortcutScripts {
    // QFile creates the file but not its directory, so the folder has to exist by then. A failed
    // ASSERT ends only this function, not the test that called it.
    void write(const QString& name, const QByteArray& body) {
        QFile file(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body + "\n");
        file.close();
        // Without the execute permission the system would refuse to start the script, whatever its
        // first line says.
        ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    // The library is built from folder and folder from dir, so this order matters. The directory
    // is removed last.
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("Shortcuts"));
    platform::ShortcutsFolder library{folder};
};

// ShortcutScripts has to stay the first base: its library is then already built when its address
// is passed on, and is destroyed after the presenter and the model.
struct ShortcutsWidgetOnScriptsTest : ShortcutScripts, ShortcutsWidgetPresenterTest {
    ShortcutsWidgetOnScriptsTest() : ShortcutsWidgetPresenterTest(&library) {}

    // Runs the row's shortcut and waits for its end, which a failure tells.
    QString failureOfRun(int row) {
        presenter.run(idAt(row));
        EXPECT_TRUE(presenter.failure().isEmpty()) << "a run starts without the last one's failure";
        // The result of the wait is not used: on a timeout the failure is still empty, and the
        // caller's comparison reports it.
        test::waitUntil([&] { return !presenter.failure().isEmpty(); });
        return presenter.failure();
    }
};

TEST_F(ShortcutsWidgetOnScriptsTest, ARunThatFailsSaysSoWithItsLastLineUntilTheNextRun) {
    // The script writes to both outputs, so the test shows that the reason is the line from the
    // error output and not "copying". "Silent" writes nothing, which leaves the exit code as the
    // reason.
    write(QStringLiteral("Backup"), "echo copying\necho 'disk full' >&2\nexit 3");
    write(QStringLiteral("Silent"), "exit 4");
    // $0 is the script's own path, so the mark appears beside it as Fine.ran.
    write(QStringLiteral("Fine"), "echo done; touch \"$0.ran\"");
    store("Backup", QStringLiteral("Back Up Home"), std::nullopt, 0);
    store("Silent", std::nullopt, std::nullopt, 1);
    store("Fine", std::nullopt, std::nullopt, 2);
    // No program of this name is written, so running it meets a missing file.
    store("Gone", std::nullopt, std::nullopt, 3);

    // Under the name the row shows.
    EXPECT_EQ(failureOfRun(0), "Back Up Home failed: disk full");
    EXPECT_EQ(failureOfRun(1), "Silent failed: exited with code 4");
    EXPECT_EQ(failureOfRun(3), "Gone failed: it is missing");

    // The failure of "Gone" is still showing at this point, so an empty text proves that starting
    // a run clears it.
    presenter.run(idAt(2));
    EXPECT_TRUE(presenter.failure().isEmpty());
    // Proves that the script really ran, and keeps the test from removing the folder before it
    // has.
    ASSERT_TRUE(test::waitUntil([&] { return QFileInfo::exists(folder + QStringLiteral("/Fine.ran")); }));
}

} // namespace
} // namespace vumo::app
