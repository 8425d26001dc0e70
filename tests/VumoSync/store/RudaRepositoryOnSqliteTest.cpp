// Saves through the repository that fail on a real store file: another program holding its write
// lock, a disk that takes no more bytes, a row the file refuses for good.
#include "VumoKit/fake/ManualClock.h"
#include "VumoKit/support/NotificationCenter.h"
#include "VumoPlatform/diagnostics/DiagnosticsLog.h"
#include "VumoPlatform/runtime/fake/ManualScheduler.h"
#include "VumoSync/repository/RudaRepository.h"
#include "VumoSync/store/ModelContainer.h"
#include "VumoSync/store/ModelContext.h"
#include "VumoSync/store/SqliteRecordStore.h"
#include "support/FileSizeLimit.h"
#include "support/RunTool.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace vumo::sync {
namespace {

using ::testing::HasSubstr;

// A store file with the repository over it, as the application opens them; retries run on the
// manual scheduler.
struct Desk {
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("Vumo.store"));
    std::shared_ptr<ModelContainer> container;
    kit::ManualClock clock;
    platform::ManualScheduler scheduler{clock};
    std::vector<std::function<void()>> queued;
    kit::NotificationCenter notifications{[this](std::function<void()> notice) { queued.push_back(notice); }};
    platform::DiagnosticsLog log{[] { return true; }, [this] { return std::optional(folder.path()); }};
    std::unique_ptr<RudaRepository> repository;

    Desk() {
        auto opened = SqliteRecordStore::open(path);
        container = std::make_shared<ModelContainer>(std::get<std::shared_ptr<SqliteRecordStore>>(opened));
        repository = std::make_unique<RudaRepository>(std::make_shared<ModelContext>(container),
                                                      DeviceIdentity(QStringLiteral("Desk")), clock,
                                                      notifications, &log);
        repository->retrySavesWith(scheduler);
    }

    QStringList shown() const {
        QStringList titles;
        for (const auto& todo : repository->todos()) {
            titles << todo.title;
        }
        return titles;
    }
    // What another program reading the file finds.
    QStringList stored() const {
        return test::runToolOrFail(QStringLiteral("/usr/bin/sqlite3"),
                                   {QStringLiteral("-batch"), path,
                                    QStringLiteral("SELECT title FROM SyncedTodo ORDER BY title;")})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QString problem() const {
        const auto problem = repository->saveProblem(RecordKind::todo);
        return problem ? problem->reason : QString();
    }
    void deliverRemoteChange() {
        container->remoteChanges().send();
        for (auto& notice : std::exchange(queued, {})) {
            notice();
        }
    }
};

// The sqlite3 tool holding the store's write lock until released, as another program may.
class LockHolder {
public:
    explicit LockHolder(const QString& path) {
        m_tool.start(QStringLiteral("/usr/bin/sqlite3"), {QStringLiteral("-batch"), path});
        m_tool.write("begin immediate;\n.print held\n");
        while (!m_tool.readAllStandardOutput().contains("held") && m_tool.waitForReadyRead(10000)) {
        }
    }
    ~LockHolder() {
        m_tool.closeWriteChannel();
        m_tool.waitForFinished();
    }
    void release() {
        m_tool.write("rollback;\n.print released\n");
        waitFor("released");
    }

private:
    void waitFor(const QByteArray& word) {
        while (!m_tool.readAllStandardOutput().contains(word) && m_tool.waitForReadyRead(10000)) {
        }
    }

    QProcess m_tool;
};

TEST(RudaRepositoryOnSqlite, ASaveMadeWhileAnotherProgramHoldsTheLockIsShownAsUnsavedAndKeptOnceItIsFree) {
    Desk desk;
    {
        LockHolder lock(desk.path);
        desk.repository->addTodo(QStringLiteral("Call the plumber"));
        EXPECT_EQ(desk.shown(), QStringList{QStringLiteral("Call the plumber")});
        EXPECT_THAT(desk.problem().toStdString(), HasSubstr("locked"));

        // Neither another computer's change nor a retry while the lock is held loses it.
        desk.deliverRemoteChange();
        desk.scheduler.advance(1);
        EXPECT_EQ(desk.shown(), QStringList{QStringLiteral("Call the plumber")});
        EXPECT_FALSE(desk.problem().isEmpty());
        // A quit now tries once more and says in the log what it leaves behind.
        EXPECT_FALSE(desk.repository->saveBeforeQuit());
        EXPECT_THAT(desk.log.recentLines(100).join('\n').toStdString(), HasSubstr("quitting with input"));
        EXPECT_TRUE(desk.stored().isEmpty());
        lock.release();

        // The next retry, later than the first, keeps it.
        desk.scheduler.advance(1);
        EXPECT_FALSE(desk.problem().isEmpty()) << "the second try comes 2 s after the first";
        desk.scheduler.advance(1);
    }
    EXPECT_EQ(desk.problem(), QString());
    EXPECT_EQ(desk.stored(), QStringList{QStringLiteral("Call the plumber")});
    EXPECT_TRUE(desk.repository->saveBeforeQuit());
}

TEST(RudaRepositoryOnSqlite, SavesRefusedByAFullDiskAreRetriedUntilThereIsRoom) {
    Desk desk;
    {
        test::FileSizeLimit full(0);
        ASSERT_TRUE(full.applied());
        desk.repository->addTodo(QStringLiteral("Buy milk"));
        desk.repository->addTodo(QStringLiteral("Water the plants"));
        EXPECT_EQ(desk.shown().size(), 2);
        EXPECT_FALSE(desk.problem().isEmpty());
        EXPECT_TRUE(desk.repository->saveProblem(RecordKind::todo)->willRetry);
        desk.scheduler.advance(60);
        EXPECT_FALSE(desk.problem().isEmpty());
    }
    desk.scheduler.advance(60);
    EXPECT_EQ(desk.problem(), QString());
    EXPECT_EQ(desk.stored(), (QStringList{QStringLiteral("Buy milk"), QStringLiteral("Water the plants")}));
}

TEST(RudaRepositoryOnSqlite, AnInsertTheFileRefusesForGoodIsDroppedAndLaterSavesPass) {
    Desk desk;
    test::runToolOrFail(QStringLiteral("/usr/bin/sqlite3"),
                        {desk.path, QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON SyncedTodo "
                                                   "WHEN NEW.title = 'Refused' BEGIN SELECT RAISE(ABORT, "
                                                   "'refused by rule'); END;")});
    desk.repository->addTodo(QStringLiteral("Refused"));
    const auto problem = desk.repository->saveProblem(RecordKind::todo);
    ASSERT_TRUE(problem);
    EXPECT_FALSE(problem->willRetry);
    EXPECT_THAT(problem->reason.toStdString(), HasSubstr("refused by rule"));
    EXPECT_TRUE(desk.shown().isEmpty()) << "the Desk shows only what the store may keep";

    desk.repository->addTodo(QStringLiteral("Accepted"));
    EXPECT_EQ(desk.problem(), QString());
    EXPECT_EQ(desk.stored(), QStringList{QStringLiteral("Accepted")});
}

} // namespace
} // namespace vumo::sync
