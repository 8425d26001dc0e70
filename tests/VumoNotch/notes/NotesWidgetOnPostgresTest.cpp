// The notes widget of the real executable, alone on its Desk, on the test's X server and mirroring
// its store to a private PostgreSQL: what is typed lands in the store file (read with the sqlite3
// tool), and a note written by a second computer (a sync stack of the application's own in this
// test, on the same database) shows in the widget (OCR) without this computer's revision being
// written again.
#include "VumoNotch/shell/CloudSyncBackend.h"

#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"
#include "VumoKit/support/ClockSource.h"
#include "VumoKit/support/NotificationCenter.h"
#include "VumoPlatform/diagnostics/DiagnosticsLog.h"
#include "VumoPlatform/runtime/QtScheduler.h"
#include "VumoPlatform/secrets/linux/LibsecretSecretStore.h"
#include "VumoSync/coordinator/SyncCoordinator.h"
#include "VumoSync/repository/RudaRepository.h"
#include "VumoSync/store/ModelContext.h"

#include "support/NotchApplication.h"
#include "support/OcrText.h"
#include "support/RunTool.h"
#include "support/WaitUntil.h"
#include "support/X11Session.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <memory>

using vumo::test::NotchApplication;
using vumo::test::waitUntil;
using vumo::test::X11Session;

namespace vumo::app {
namespace {

const QString container = QStringLiteral("iCloud.app.tolvane.notch");
const QString password = QStringLiteral("notes-7342-geheim");
// Waits that include connecting to the database and hearing its announcements.
constexpr int syncMs = 60000;

QString urlFor(int instance) {
    const QString socket =
        qEnvironmentVariable("VUMO_TEST_PG_SOCKETS").split(QLatin1Char(':')).value(instance);
    return QStringLiteral("postgresql:///vumo?host=%1&port=5432&user=vumo").arg(socket);
}

void deliverOnEventLoop(std::function<void()> action) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(action), Qt::QueuedConnection);
}

// The second computer: its own data folder, defaults and store, mirrored to the same database.
class OtherComputer {
public:
    OtherComputer()
        : m_log([] { return true; }, [this] { return std::optional(m_folder.path()); }),
          m_backend(urlFor(1), container, QStringLiteral("vumo-other-computer"), m_secrets, m_scheduler),
          m_coordinator(container, m_backend,
                        {m_defaults, m_scheduler, m_clock, m_notifications, &m_log, m_folder.path()}) {}
    ~OtherComputer() {
        m_repository.reset();
        m_coordinator.stop();
    }

    void start() {
        bool started = false;
        m_coordinator.start(true, [&] { started = true; });
        ASSERT_TRUE(waitUntil([&] { return started; }, syncMs));
        ASSERT_NE(m_coordinator.container(), nullptr);
        m_repository = std::make_unique<sync::RudaRepository>(
            std::make_shared<sync::ModelContext>(m_coordinator.container()), QStringLiteral("Beta"), m_clock,
            m_notifications, &m_log);
    }
    bool hears() const { return m_coordinator.push() == sync::PushRegistration::registered(); }
    sync::RudaRepository& repository() { return *m_repository; }

private:
    QTemporaryDir m_folder;
    kit::InMemoryPreferencesDomain m_defaults;
    kit::SystemClock m_clock;
    kit::NotificationCenter m_notifications{deliverOnEventLoop};
    platform::QtScheduler m_scheduler;
    platform::LibsecretSecretStore m_secrets;
    platform::DiagnosticsLog m_log;
    CloudSyncBackend m_backend;
    sync::SyncCoordinator m_coordinator;
    std::unique_ptr<sync::RudaRepository> m_repository;
};

class NotesWidgetOnPostgres : public ::testing::Test {
protected:
    // The database `vumo` owned by the role `vumo`, its password in the keyring for both addresses,
    // put there as the README tells the user for this computer's.
    static void makeDatabase() {
        test::runToolOrFail("/usr/bin/psql",
                            {"-d", "postgres", "-qc",
                             QStringLiteral("CREATE ROLE vumo LOGIN PASSWORD '%1'").arg(password), "-c",
                             "CREATE DATABASE vumo OWNER vumo"});
        for (int instance : {0, 1}) {
            QProcess store;
            store.start("/usr/bin/secret-tool", {"store", "--label=VumoNotch cloud database", "xdg:schema",
                                                 "app.tolvane.notch.CloudDatabase", "url", urlFor(instance)});
            ASSERT_TRUE(store.waitForStarted());
            store.write(password.toUtf8());
            store.closeWriteChannel();
            ASSERT_TRUE(store.waitForFinished(10000));
            ASSERT_EQ(store.exitCode(), 0) << store.readAllStandardError().toStdString();
        }
    }
    // "deviceID|text|editedAt" of every stored revision of the note, one a line.
    static QString storedRevisions() {
        const QString store = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Vumo/Vumo.store");
        return test::runTool(
                   "/usr/bin/sqlite3",
                   {store, "SELECT deviceID, text, editedAt FROM SyncedNoteRevision ORDER BY deviceID"})
            .output.trimmed();
    }

    // The drawer below its header, where the widget is.
    QRect drawer() { return {app.centre() - 270, 34, 540, 150}; }
    QString screen(const char* shotName) {
        const QImage shot = session.screenshot(QString::fromUtf8(shotName));
        return vumo::test::ocrWords(test::foldedText(test::ocrText(shot, drawer())));
    }
    bool shows(const QString& text, const char* shotName) {
        return waitUntil([&] { return screen(shotName).contains(text); });
    }

    X11Session session;
    NotchApplication app;
};

TEST_F(NotesWidgetOnPostgres, TypingIsSavedAndAnotherComputersNoteShowsWithoutBeingSavedBack) {
    ASSERT_NO_FATAL_FAILURE(makeDatabase());
    ASSERT_TRUE(app.launch(R"("enabledWidgets": ["notes"], "widgetOrder": ["notes"], "cloudDatabaseURL": ")" +
                           urlFor(0).toUtf8() + "\""));
    ASSERT_TRUE(waitUntil([] { return NotchApplication::logged("push registered"); }, syncMs))
        << NotchApplication::logText().toStdString();

    session.click(app.centre(), 4);
    ASSERT_TRUE(shows("notes", "notes-opened")) << screen("notes-opened").toStdString();
    session.click(drawer().center().x(), drawer().center().y());
    session.run("/usr/bin/xdotool", {"type", "--delay", "20", "Buy oat milk"});
    ASSERT_TRUE(waitUntil([] { return storedRevisions().contains("|Buy oat milk|"); }))
        << storedRevisions().toStdString();
    EXPECT_TRUE(shows("buy oat milk", "notes-typed")) << screen("notes-typed").toStdString();
    const QString ownRevision = storedRevisions();
    ASSERT_EQ(ownRevision.count(QLatin1Char('\n')), 0) << "one revision, this computer's";

    OtherComputer other;
    ASSERT_NO_FATAL_FAILURE(other.start());
    ASSERT_TRUE(waitUntil([&] { return other.hears(); }, syncMs));
    other.repository().saveNote(QStringLiteral("Call the vet"));

    // Both computers' texts, merged, in one reading: a single reading can catch the editor mid-update.
    ASSERT_TRUE(waitUntil([&] {
        const QString shown = screen("notes-arrived");
        return shown.contains("call the vet") && shown.contains("buy oat milk");
    })) << screen("notes-arrived").toStdString()
        << "\n"
        << storedRevisions().toStdString() << "\n"
        << NotchApplication::logText().toStdString() << app.output().toStdString();
    // The store holds the other computer's revision now; this computer's is as it was typed, with the
    // time it was typed.
    EXPECT_TRUE(waitUntil([] { return storedRevisions().contains("Beta|Call the vet|"); }))
        << storedRevisions().toStdString();
    EXPECT_TRUE(storedRevisions().contains(ownRevision)) << storedRevisions().toStdString();

    // Closing the drawer saves nothing: every edit was handed over.
    session.run("/usr/bin/xdotool", {"key", "Escape"});
    session.run("/usr/bin/xdotool", {"key", "Escape"});
    EXPECT_TRUE(waitUntil([&] { return app.lastState() != "open"; })) << app.lastState().toStdString();
    EXPECT_TRUE(storedRevisions().contains(ownRevision)) << storedRevisions().toStdString();
    EXPECT_FALSE(app.output().contains("qrc:/VumoNotch/Notes")) << app.output().toStdString();
}

} // namespace
} // namespace vumo::app
