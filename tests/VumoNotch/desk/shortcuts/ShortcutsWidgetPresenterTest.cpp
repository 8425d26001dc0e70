#include "VumoNotch/RudaRig.h"

#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/shortcuts/ShortcutRow.h"
#include "VumoNotch/desk/shortcuts/ShortcutsWidgetPresenter.h"
#include "VumoSync/records/Records.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>

namespace vumo::app {
namespace {

using sync::ShortcutSnapshot;

TEST(ShortcutRow, ShowsTheUsersLabelWheneverOneIsSet) {
    struct Case {
        const char* name;
        std::optional<QString> customName;
        QString shown;
    };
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
    ShortcutsWidgetPresenterTest() {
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
        sync::ModelContext elsewhere(std::make_shared<sync::ModelContainer>(records));
        elsewhere.insert(std::make_shared<sync::SyncedShortcut>(id, QString::fromUtf8(name), customName,
                                                                QStringLiteral("bolt"), input, sortIndex));
        EXPECT_EQ(elsewhere.save(), std::nullopt);
        repository->refresh();
        return id;
    }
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

    std::unique_ptr<NotchViewModel> model = [this] {
        handOver();
        return makeModel();
    }();
    RudaActions actions{*model, rudaEnvironment()};
    ShortcutsWidgetPresenter presenter{*model, actions};
    std::shared_ptr<int> observer = std::make_shared<int>(0);
    std::vector<kit::Subscription> observations;
    std::vector<std::string> posted;
};

TEST_F(ShortcutsWidgetPresenterTest, ListsInSortOrderAndKeepsRowsThatStay) {
    QSignalSpy emptyChanges(&presenter, &ShortcutsWidgetPresenter::emptyChanged);
    EXPECT_TRUE(presenter.empty());
    store("Lights", std::nullopt, std::nullopt, 1);
    const kit::Uuid first = store("Upload", QStringLiteral("Send it"), std::nullopt, 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"Send it", "Lights"}));
    EXPECT_FALSE(presenter.empty());
    EXPECT_EQ(emptyChanges.count(), 1);

    QSignalSpy resets(&presenter.rows(), &QAbstractItemModel::modelReset);
    QSignalSpy removals(&presenter.rows(), &QAbstractItemModel::rowsRemoved);
    repository->removeShortcut(first);
    EXPECT_EQ(names(), std::vector<std::string>{"Lights"});
    EXPECT_EQ(removals.count(), 1);
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(ShortcutsWidgetPresenterTest, AClickRunsTheShortcutsOwnNameWithItsInput) {
    store("Upload Photos", QStringLiteral("Send"), QStringLiteral("hello"), 0);
    store("Lights", std::nullopt, QString(), 1);
    presenter.run(idAt(0));
    presenter.run(idAt(1));
    presenter.run(QStringLiteral("not-listed"));
    EXPECT_EQ(shortcutLibrary.runs,
              (std::vector<platform::ShortcutRun>{{QStringLiteral("Upload Photos"), QByteArray("hello")},
                                                  {QStringLiteral("Lights"), std::nullopt}}));
}

TEST_F(ShortcutsWidgetPresenterTest, WithoutARepositoryItIsEmptyAndARepositoryArrivingLater) {
    store("Lights", std::nullopt, std::nullopt, 0);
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

} // namespace
} // namespace vumo::app
