/*
 * Puts two files in the Tray for each row, matches a list of undone URLs against its items with
 * undoneTrayItems(), and removes the matches through RudaActions.
 */
#include "VumoNotch/RudaRig.h"

#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/tray/TrayUndoneItems.h"

#include <QSignalSpy>

#include <string>
#include <vector>

using namespace vumo;
using namespace vumo::app;

namespace {

struct TrayUndoneItemsTest : RudaRig {
    std::vector<std::string> trayNames() {
        std::vector<std::string> names;
        for (const auto& item : hub().trayItems()) {
            names.push_back(item.displayName.toStdString());
        }
        return names;
    }

    // Declared before desk, which takes a reference to it: members are built in declaration order
    // and destroyed in reverse.
    std::unique_ptr<NotchViewModel> model = makeModel();
    RudaActions desk{*model, rudaEnvironment()};
};

// As a file action's undo takes its deleted files off the Tray.
TEST_F(TrayUndoneItemsTest, UndoneFilesLeaveTheTrayOnlyWhenTheyCameFromIt) {
    const QString a = file(QStringLiteral("a.txt"));
    const QString b = file(QStringLiteral("b.txt"));
    // Exists on disk but is never added to the Tray.
    const QString c = file(QStringLiteral("c.txt"));
    const QUrl elsewhere = QUrl(QStringLiteral("https://example.com/a.txt"));
    struct Row {
        const char* name;
        QList<QUrl> urls;
        std::vector<std::string> left;
        bool told;
    };
    const std::vector<Row> rows{
        {"one source goes", {QUrl::fromLocalFile(a)}, {"b.txt"}, true},
        {"both go", {QUrl::fromLocalFile(b), QUrl::fromLocalFile(a)}, {}, true},
        {"files that never came from the Tray stay",
         {QUrl::fromLocalFile(c), elsewhere},
         {"b.txt", "a.txt"},
         false},
        {"an empty list does nothing", {}, {"b.txt", "a.txt"}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        hub().trayStore().removeAll();
        // Added one at a time, so the later "b.txt" stands ahead of "a.txt" in the expected lists.
        addToTray({a});
        addToTray({b});
        ASSERT_EQ(trayNames(), (std::vector<std::string>{"b.txt", "a.txt"}));
        // Created after the Tray is filled, so it counts only signals from the removal; a row that
        // matches nothing must send none.
        QSignalSpy changes(&hub(), &RudaHub::trayChanged);

        desk.removeTrayItems(undoneTrayItems(hub().trayItems(), row.urls));
        EXPECT_EQ(trayNames(), row.left);
        EXPECT_EQ(!changes.isEmpty(), row.told);
    }
}

} // namespace
