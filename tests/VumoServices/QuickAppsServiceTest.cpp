/*
 * Runs the quick apps service against a fake application catalog and a real temporary folder. Each
 * change goes through the service's list, its JSON file and its onChange callback, and the tests
 * watch all three. Opening a second service on the same folder shows what was really saved.
 * Records carry a random identity of their own next to the application id, and much here depends
 * on which of the two a call compares.
 */
#include "VumoServices/quickapps/QuickAppsService.h"

#include "VumoPlatform/workspace/fake/FakeApplicationCatalog.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vumo;
using platform::FakeApplicationCatalog;
using platform::InstalledApplication;
using services::QuickApp;
using services::QuickAppsService;

namespace {

class QuickAppsServiceTest : public ::testing::Test {
protected:
    QuickAppsServiceTest() {
        // The entries are deliberately out of name order, so a listing that skipped sorting would
        // be noticed.
        catalog.applications = {{"org.example.Editor", "Editor", "/apps/org.example.Editor.desktop"},
                                {"mail", "mail", "/apps/mail.desktop"},
                                {"Browser", "Browser", "/apps/Browser.desktop"}};
    }

    // The callback is attached after construction, so loading the file is not recorded in changes.
    // It captures the fixture, so a service must not outlive the test. Calling this twice in one
    // test gives two services on the same file.
    std::unique_ptr<QuickAppsService> open() {
        auto service = std::make_unique<QuickAppsService>(catalog, folder.filePath("Vumo"));
        service->onChange = [this](const std::vector<QuickApp>& apps) { changes.push_back(apps); };
        return service;
    }

    // Two calls with the same id give the same application under different identities, which the
    // tests on duplicates and removal rely on.
    static QuickApp app(const QString& appId) { return {kit::Uuid::random(), appId, appId, std::nullopt}; }

    // Reduces records to their application ids, because the random identities cannot be written
    // down as expected values.
    static std::vector<QString> ids(const std::vector<QuickApp>& apps) {
        std::vector<QString> result;
        for (const auto& app : apps) {
            result.push_back(app.appId);
        }
        return result;
    }

    QTemporaryDir folder;
    FakeApplicationCatalog catalog;
    // Holds one copy of the list per onChange call, so its size counts the notifications.
    std::vector<std::vector<QuickApp>> changes;
};

TEST_F(QuickAppsServiceTest, ListChangesAreSavedAndSurviveAReopen) {
    auto service = open();
    service->add(app("a"));
    service->add(app("b"));
    service->add(app("c"));
    service->remove(service->apps()[1]);
    ASSERT_EQ(ids(service->apps()), (std::vector<QString>{"a", "c"}));
    // Three additions and one removal, each reported once.
    EXPECT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes.back(), service->apps());

    // The first service is still open here, so the list must have been written at each change and
    // not on destruction.
    const auto reopened = open();
    EXPECT_EQ(reopened->apps(), service->apps());
    EXPECT_TRUE(QFile::exists(folder.filePath("Vumo/quickapps.json")));
}

// Duplicates are found by application id: the second record has a new identity and is still
// refused.
TEST_F(QuickAppsServiceTest, AnAlreadyListedAppIsNotAddedAgainAndNothingIsSaved) {
    auto service = open();
    service->add(app("mail"));
    changes.clear();

    service->add(app("mail"));
    // This overload takes a path and looks it up in the catalog. A result means the path is known,
    // not that the list grew; an unknown path gives nothing.
    const auto described = service->add(QStringLiteral("/apps/mail.desktop"));
    ASSERT_TRUE(described) << "the described record is returned even when it is already listed";
    EXPECT_EQ(described->appId, "mail");
    EXPECT_EQ(service->apps().size(), 1u);
    EXPECT_TRUE(changes.empty());

    EXPECT_FALSE(service->add(QStringLiteral("/apps/unknown.desktop")));
    EXPECT_TRUE(changes.empty());
}

// The target is the index the entry has after the move: taking c from 2 to 0 gives c, a, b.
// Targets are clamped, so -1 means 0 and 9 means 2, but a source outside the list cancels the
// move.
TEST_F(QuickAppsServiceTest, MoveClampsTheTargetAndIgnoresASourceOutOfRange) {
    struct Row {
        int from;
        int to;
        std::vector<QString> order; // empty: nothing happens, no save
    };
    const std::vector<Row> rows{
        {0, 1, {"b", "a", "c"}},
        {2, 0, {"c", "a", "b"}},
        {0, -1, {"a", "b", "c"}},
        {2, 9, {"a", "b", "c"}},
        {1, 2, {"a", "c", "b"}},
        {-1, 0, {}},
        {3, 0, {}},
    };
    for (const auto& row : rows) {
        // All rows share one folder. Without this the next service would load the previous row's
        // order, and the additions below would be refused as duplicates.
        QFile::remove(folder.filePath("Vumo/quickapps.json"));
        auto service = open();
        for (const char* id : {"a", "b", "c"}) {
            service->add(app(id));
        }
        changes.clear();
        service->move(row.from, row.to);
        if (row.order.empty()) {
            EXPECT_EQ(ids(service->apps()), (std::vector<QString>{"a", "b", "c"}))
                << row.from << "->" << row.to;
            EXPECT_TRUE(changes.empty()) << row.from << "->" << row.to;
        } else {
            EXPECT_EQ(ids(service->apps()), row.order) << row.from << "->" << row.to;
            // Moves that clamp back to the old place, such as 2 to 9, still count as one change.
            EXPECT_EQ(changes.size(), 1u) << row.from << "->" << row.to;
        }
    }
}

// Removal goes by identity, so a fresh record for the same application matches nothing. The
// callback still fires once although the list stays the same.
TEST_F(QuickAppsServiceTest, RemovingAnAppNotListedStillSaves) {
    auto service = open();
    service->add(app("a"));
    changes.clear();
    service->remove(app("a")); // same application, another identity
    EXPECT_EQ(service->apps().size(), 1u);
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(QuickAppsServiceTest, InstalledListsEachIdOnceSortedByNameWithoutCase) {
    catalog.applications.push_back({"mail", "Another Mail", "/apps/later/mail.desktop"});
    catalog.applications.push_back({"", "No id", "/apps/noid.desktop"});
    const auto first = QuickAppsService::installed(catalog);
    // Had the later entry for mail won, its name "Another Mail" would have put it first. The entry
    // without an id is dropped.
    EXPECT_EQ(ids(first), (std::vector<QString>{"Browser", "org.example.Editor", "mail"}));
    EXPECT_EQ(first[2].path, "/apps/mail.desktop") << "the first entry of an id wins";

    const auto second = QuickAppsService::installed(catalog);
    // Identities cannot be used to match two listings; application ids can.
    EXPECT_NE(first[0].id, second[0].id) << "every listing gives fresh identities";
}

// The catalog's current path for the id wins over the stored one, which serves as a fallback if
// its file still exists. An application that resolves to nothing is missing, has a null icon and
// is not launched.
TEST_F(QuickAppsServiceTest, ResolveLaunchIconAndRunningGoByIdThenStoredPath) {
    auto service = open();
    struct Row {
        const char* name;
        QuickApp app;
        std::optional<QString> resolved;
    };
    catalog.existingFiles.insert("/old/moved.desktop");
    const std::vector<Row> rows{
        {"known id, stale path",
         {kit::Uuid::random(), "mail", "mail", "/gone/mail.desktop"},
         "/apps/mail.desktop"},
        {"unknown id, path still there",
         {kit::Uuid::random(), "moved", "moved", "/old/moved.desktop"},
         "/old/moved.desktop"},
        {"unknown id, path gone", {kit::Uuid::random(), "gone", "gone", "/old/gone.desktop"}, std::nullopt},
        {"unknown id, no path", {kit::Uuid::random(), "gone", "gone", std::nullopt}, std::nullopt},
    };
    for (const auto& row : rows) {
        // The fake keeps adding to this list, so it is emptied for each row.
        catalog.launched.clear();
        EXPECT_EQ(service->resolve(row.app), row.resolved) << row.name;
        EXPECT_EQ(service->isMissing(row.app), !row.resolved) << row.name;
        service->launch(row.app);
        EXPECT_EQ(catalog.launched, row.resolved ? QStringList{*row.resolved} : QStringList{}) << row.name;
        EXPECT_EQ(service->icon(row.app, 16).isNull(), !row.resolved) << row.name;
    }

    // The empty id is put among the running ones on purpose: a record without an id must not count
    // as running even then. "Mail" differs in case and does not match, and the repeated "mail"
    // collapses in the set.
    catalog.running.insert("mail");
    catalog.running.insert("");
    const int looks = catalog.runningSnapshots;
    EXPECT_EQ(service->running({app("mail"), app("Mail"), app(""), app("mail")}).ids, QSet<QString>{"mail"});
    // One snapshot answers for the whole list, not one per application.
    EXPECT_EQ(catalog.runningSnapshots, looks + 1);
}

TEST_F(QuickAppsServiceTest, FileKeepsKeysAndSkipsADamagedRecord) {
    const auto kept = kit::Uuid::random();
    // QFile does not create folders, and no service has been opened yet that could have made this
    // one.
    QDir().mkpath(folder.filePath("Vumo"));
    QFile file(folder.filePath("Vumo/quickapps.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The damaged records fail for different reasons: a malformed id, no bundleID, and a path that
    // is a number. The last two use a valid id, so the id cannot be why they are skipped.
    file.write(QStringLiteral(R"([{"name":"Mail","bundleID":"mail","id":"%1"},)"
                              R"({"id":"not a uuid","bundleID":"x","name":"X"},)"
                              R"({"id":"%2","name":"No id"},)"
                              R"({"id":"%2","bundleID":"p","name":"P","path":7}])")
                   .arg(QString::fromStdString(kept.toString()),
                        QString::fromStdString(kit::Uuid::random().toString()))
                   .toUtf8());
    // Closing flushes the buffered bytes; without it the service might read an empty or partial
    // file.
    file.close();

    auto service = open();
    ASSERT_EQ(service->apps().size(), 1u);
    EXPECT_EQ(service->apps()[0], (QuickApp{kept, "mail", "Mail", std::nullopt}));

    // This addition rewrites the file from the loaded list, so the skipped records are gone from
    // it afterwards. The copy ending in .bad keeps a trace of the damage.
    service->add({kit::Uuid::random(), "editor", "Editor", "/apps/editor.desktop"});
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray saved = QJsonDocument::fromJson(file.readAll()).array();
    ASSERT_EQ(saved.size(), 2);
    EXPECT_FALSE(saved[0].toObject().contains("path")) << "an absent path is left out";
    EXPECT_EQ(saved[0].toObject()["id"].toString().toStdString(), kept.toString()) << "upper-case text";
    EXPECT_EQ(saved[1].toObject()["path"].toString(), "/apps/editor.desktop");
    EXPECT_TRUE(QFile::exists(folder.filePath("Vumo/quickapps.json.bad")));
}

} // namespace
