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
#include "support/WaitUntil.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <csignal>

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

    Desk() { open(); }

    // As at every start of the application.
    void open() {
        repository.reset();
        auto opened = SqliteRecordStore::open(path);
        const auto store = std::get<std::shared_ptr<SqliteRecordStore>>(opened);
        store->waitBrieflyForLocks();
        container = std::make_shared<ModelContainer>(store);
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

// Another program reading the store's file: the note's text as this computer's revision holds it.
QStringList storedNote(const QString& path) {
    return test::runToolOrFail(
               QStringLiteral("/usr/bin/sqlite3"),
               {QStringLiteral("-batch"), path,
                QStringLiteral("SELECT replace(text, char(10), '|') FROM SyncedNoteRevision;")})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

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
        EXPECT_EQ(desk.problem(), QStringLiteral("another program is using the store"));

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

// The note and the to-dos are typed in two places: each must say that its input is not kept, also
// when the other's input failed first for the same reason.
TEST(RudaRepositoryOnSqlite, EveryInputRefusedByAFullDiskSaysSoWhereItWasMade) {
    const struct {
        const char* order;
        std::vector<RecordKind> kinds;
    } rows[] = {
        {"the note, then a to-do", {RecordKind::note, RecordKind::todo}},
        {"a to-do, then the note", {RecordKind::todo, RecordKind::note}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.order);
        Desk desk;
        int told = 0;
        QObject::connect(desk.repository.get(), &RudaRepository::saveProblemChanged, [&] { ++told; });
        {
            test::FileSizeLimit full(0);
            ASSERT_TRUE(full.applied());
            for (const RecordKind kind : row.kinds) {
                const int before = told;
                if (kind == RecordKind::note) {
                    desk.repository->saveNote(QStringLiteral("Pick up the keys"));
                } else {
                    desk.repository->addTodo(QStringLiteral("Buy milk"));
                }
                EXPECT_GT(told, before) << "the place of the input is told";
                const auto problem = desk.repository->saveProblem(kind);
                ASSERT_TRUE(problem);
                EXPECT_TRUE(problem->reason.startsWith(QStringLiteral("the disk")))
                    << problem->reason.toStdString();
            }
        }
        desk.scheduler.advance(60);
        for (const RecordKind kind : row.kinds) {
            EXPECT_FALSE(desk.repository->saveProblem(kind));
        }
    }
}

// Keys typed faster than the pause reach the store one by one; a process killed before the pause
// leaves them there, and the next start saves them as the note.
TEST(RudaRepositoryOnSqlite, ANoteTypedWithoutAPauseOutlivesAKillAndIsSavedAtTheNextStart) {
    Desk desk;
    desk.repository->saveNote(QStringLiteral("Shopping\n"));
    const QString typed = QStringLiteral("Shopping\nmilk, eggs, bread");

    QProcess typist;
    typist.start(qEnvironmentVariable("VUMO_BUILD_DIR") + QStringLiteral("/bin/vumo-note-typist"),
                 {desk.path, typed});
    ASSERT_TRUE(typist.waitForStarted());
    QByteArray printed;
    test::waitUntil([&] {
        printed += typist.readAllStandardOutput();
        return printed.endsWith(QByteArray::number(typed.size()) + '\n') ||
               typist.state() == QProcess::NotRunning;
    });
    ASSERT_EQ(typist.state(), QProcess::Running) << typist.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(typist.processId()), SIGKILL);
    typist.waitForFinished();
    EXPECT_EQ(storedNote(desk.path), QStringList{QStringLiteral("Shopping|")}) << "nothing was handed over";

    desk.open();
    EXPECT_EQ(desk.repository->noteText(), typed);
    EXPECT_EQ(storedNote(desk.path), QStringList{QStringLiteral("Shopping|milk, eggs, bread")});
    // Saved once: a later start finds nothing left to save.
    desk.open();
    EXPECT_EQ(desk.repository->noteText(), typed);
    EXPECT_EQ(desk.log.recentLines(100).join('\n').count(QStringLiteral("as typed before")), 1);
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
