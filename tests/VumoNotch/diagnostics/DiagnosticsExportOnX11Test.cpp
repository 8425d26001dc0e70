/*
 * Exports a diagnostics report through the real save dialog on an X display and checks the saved
 * file and the request to the file manager, which a mock on the session bus stands in for.
 * exportDiagnostics() holds the main thread while the dialog is open, so a DialogDriver started
 * beforehand types from a second thread through xdotool. That thread touches no widget: a timer on
 * the main thread copies the dialog's state into DialogView, whose mutex guards what both threads
 * share. The last test checks that revealing a file falls back to opening its folder when no file
 * manager answers.
 */
#include "support/DBusMock.h"
#include "support/RunTool.h"
#include "support/WaitUntil.h"

#include "VumoNotch/shell/diagnostics/DiagnosticsExport.h"
#include "VumoNotch/shell/diagnostics/DiagnosticsExportDesktop.h"
#include "VumoPlatform/workspace/linux/FileManagerRevealer.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <gmock/gmock.h>

#include <chrono>
#include <mutex>
#include <thread>

using namespace vumo;
using test::DBusMock;

namespace {

const QString fileManagerPath = QStringLiteral("/org/freedesktop/FileManager1");
const QString fileManagerInterface = QStringLiteral("org.freedesktop.FileManager1");
const QString xdotool = QStringLiteral("/usr/bin/xdotool");

// The facts are constants, so the report the exporter builds and the one the test builds
// afterwards have the same text and can be compared whole.
services::DiagnosticsReport sampleReport() {
    services::DiagnosticsReport::Facts facts;
    facts.version = "0.1.0";
    facts.build = "\u2014";
    facts.osVersion = "Debian GNU/Linux 12 (bookworm)";
    facts.screens = {{"Display 1", "1512\u00D7982", "none (synthetic)"}};
    facts.logTail = {"10:00:00  keep-awake started"};
    return services::DiagnosticsReport::make(facts);
}

// What the open save dialog shows, read on the main thread while the dialog holds it and handed to the
// user's thread.
class DialogView {
public:
    DialogView() {
        // The timer also fires in the event loop the modal dialog runs, which is what keeps the
        // copy fresh while exportDiagnostics() has not returned. It needs the thread that made it,
        // so the view is built on the main thread.
        m_reading.setInterval(20);
        QObject::connect(&m_reading, &QTimer::timeout, [this] { read(); });
        m_reading.start();
    }

    QString nameField() const {
        // The text is returned by value under the lock, so the user's thread keeps its own copy
        // when the next reading replaces the field.
        const std::lock_guard lock(m_mutex);
        return m_nameField;
    }

    bool open() const {
        const std::lock_guard lock(m_mutex);
        return m_open;
    }

    // The dialog has returned: the main thread reads no more while it waits for the user's thread.
    void markClosed() {
        // Without this, m_open would stay true while the main thread waits in the driver's
        // destructor, where the timer cannot fire, and pressReturnUntilClosed() would go on
        // pressing Return with no dialog there.
        const std::lock_guard lock(m_mutex);
        m_open = false;
    }

    // The folder and name field of the dialog, for a failure's message.
    QString described() const {
        const std::lock_guard lock(m_mutex);
        return QStringLiteral("the dialog showed the folder \"%1\" and the name \"%2\"")
            .arg(m_folder, m_nameField);
    }

private:
    void read() {
        // With no modal widget, or one that is not a file dialog, the view counts as closed. The
        // last folder and name are kept for described().
        const auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            const std::lock_guard lock(m_mutex);
            m_open = false;
            return;
        }
        // This is the object name of the name field in Qt's own file dialog. Where there is no
        // such field the name reads as empty, and a "@name" step runs into its time limit.
        const auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // Folder, name and open state are written under one lock, so a name seen by the other
        // thread belongs to a dialog that was open at that reading.
        const std::lock_guard lock(m_mutex);
        m_folder = dialog->directory().path();
        m_nameField = field != nullptr ? field->text() : QString();
        m_open = true;
    }

    mutable std::mutex m_mutex;
    QString m_folder;
    QString m_nameField;
    bool m_open = false;
    QTimer m_reading;
};

// The user's side: waits for the save dialog, then types into it as a person would, from a thread of
// its own while the dialog holds the main thread. A step {"@name", text} waits until the dialog's name
// field shows the text, as a person looks before pressing Return; {"@return"} presses Return and, while
// the dialog stays open, presses it again, as a person does when Qt's dialog, still catching up with a
// typed path, lets a press go.
class DialogDriver {
public:
    // `keys`: what to do once the dialog shows, as xdotool argument lists.
    DialogDriver(const DialogView& view, std::vector<QStringList> keys)
        : m_view(view), m_thread([this, keys = std::move(keys)] { drive(keys); }) {}
    // Joining makes the end of the driver's scope wait for all the steps, and the view the thread
    // reads must live at least that long.
    ~DialogDriver() { m_thread.join(); }

    QString failure() const { return m_failure; }

private:
    void drive(const std::vector<QStringList>& keys) {
        // The search waits until a visible window with the dialog's title exists, so the driver
        // can be started before the dialog is.
        const auto found = test::runTool(xdotool, {"search", "--sync", "--onlyvisible", "--name",
                                                   QString::fromUtf8(app::DiagnosticsExport::dialogTitle)});
        // The search prints one window per line; the first is taken if several match.
        const QString window = found.output.section(u'\n', 0, 0).trimmed();
        if (!found.succeeded() || window.isEmpty()) {
            m_failure = QStringLiteral("no save dialog: ") + found.errors;
            return;
        }
        // Each step is a copy, because the window's number is put into it below while the list
        // itself is const.
        for (QStringList arguments : keys) {
            if (arguments.value(0) == QLatin1String("@name")) {
                if (!showsName(arguments.value(1))) {
                    m_failure = QStringLiteral("the typed name did not arrive: ") + m_view.described();
                    return;
                }
                continue;
            }
            if (arguments.value(0) == QLatin1String("@return")) {
                pressReturnUntilClosed();
                continue;
            }
            // The number is known only now, so the steps carry a placeholder: {"windowfocus",
            // "--sync", "$WINDOW"} gets the found window as its last argument.
            arguments.replaceInStrings(QStringLiteral("$WINDOW"), window);
            if (const auto result = test::runTool(xdotool, arguments); !result.succeeded()) {
                m_failure = QStringLiteral("xdotool %1: %2").arg(arguments.join(u' '), result.errors);
                return;
            }
        }
    }

    void pressReturnUntilClosed() {
        // At most three presses are made, each given three seconds to close the dialog, so this
        // gives up after about nine. An earlier "@name" step makes sure the view has seen the
        // dialog; before its first reading open() is false and no key would be pressed.
        for (int press = 0; press < 3 && m_view.open(); ++press) {
            test::runTool(xdotool, {"key", "Return"});
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (m_view.open() && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
    }

    bool showsName(const QString& name) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The whole text has to match, so a path typed only in part keeps this waiting. After 30
        // seconds it gives up and drive() skips the remaining steps.
        while (m_view.nameField() != name) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    const DialogView& m_view;
    QString m_failure;
    // Declared last, so that the view and the failure text exist before the thread starts using
    // them.
    std::thread m_thread;
};

struct DiagnosticsExportOnX11 : ::testing::Test {
    void SetUp() override {
        QString error;
        fileManager = DBusMock::startPlain(QStringLiteral("org.freedesktop.FileManager1"), fileManagerPath,
                                           fileManagerInterface, DBusMock::Bus::session, &error);
        ASSERT_TRUE(fileManager) << error.toStdString();
        // The signature "ass" is an array of strings, the files' addresses, followed by one
        // string. The method has no body and returns nothing; the mock just records the call for
        // shown().
        ASSERT_TRUE(fileManager->addMethod(fileManagerPath, fileManagerInterface, QStringLiteral("ShowItems"),
                                           QStringLiteral("ass"), QString(), QString()));
        // Counted instead of flagged, so a test can tell an export that ends once from one that
        // ends twice.
        exporter.onEnd = [this] { ++ends; };
        // A dialog nobody answers would hold the test forever.
        unanswered.setSingleShot(true);
        QObject::connect(&unanswered, &QTimer::timeout, [this] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                // What the dialog showed is noted before it is closed, and a text here is how the
                // test learns that the driver did not finish the dialog.
                closedUnanswered = view.described();
                dialog->close();
            }
        });
        // Sixty seconds is longer than the 30 that showsName() waits, so a name that never arrives
        // is noticed by the driver before the dialog is closed.
        unanswered.start(60000);
    }

    QList<QVariantList> shown() const {
        return fileManager->methodCalls(fileManagerPath, QStringLiteral("ShowItems"));
    }

    std::unique_ptr<DBusMock> fileManager;
    QTemporaryDir folder;
    app::QtExportDialogs dialogs;
    app::SaveFileWriter writer;
    platform::FileManagerRevealer revealer;
    // Built from the three members above it, so it has to be declared after them.
    app::DiagnosticsExport exporter{sampleReport, dialogs, writer, revealer};
    int ends = 0;
    DialogView view;
    QTimer unanswered;
    QString closedUnanswered;
};

} // namespace

TEST_F(DiagnosticsExportOnX11, TheTypedLocationGetsTheReportAndTheFileManagerShowsIt) {
    // Both the folder and the file have a space in their names, which lets the check of the
    // address below see the percent encoding.
    const QString target = folder.filePath(QStringLiteral("for support/Vumo report.txt"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(target).absolutePath()));
    {
        // The driver has to exist before exportDiagnostics() is called, since nothing after that
        // call runs until the dialog closes. Ctrl+A selects the suggested name, so the typed path
        // replaces it, and Return waits until the field shows the full path.
        DialogDriver user(view, {{"windowfocus", "--sync", "$WINDOW"},
                                 {"key", "--window", "$WINDOW", "ctrl+a"},
                                 {"type", "--delay", "20", target},
                                 {"@name", target},
                                 {"@return"}});
        exporter.exportDiagnostics();
        view.markClosed();
        // Returns once the dialog has closed, which it does only once the user is done with it.
        EXPECT_EQ(user.failure().toStdString(), "");
    }
    EXPECT_EQ(closedUnanswered.toStdString(), "") << "Return left the dialog open";

    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "nothing saved at " << target.toStdString();
    EXPECT_EQ(file.readAll().toStdString(), sampleReport().formatted());
    EXPECT_EQ(QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files), QStringList{"Vumo report.txt"})
        << "no temporary file left behind";

    // The call travels over the session bus and may be recorded some time after the export
    // returns, hence the wait.
    ASSERT_TRUE(test::waitUntil([&] { return !shown().isEmpty(); })) << "the file manager was not asked";
    const QVariantList call = shown().front();
    ASSERT_EQ(call.size(), 2);
    EXPECT_EQ(call[0].toStringList(), QStringList{QUrl::fromLocalFile(target).toString(QUrl::FullyEncoded)});
    EXPECT_TRUE(call[0].toStringList().value(0).endsWith(QStringLiteral("/for%20support/Vumo%20report.txt")));
    EXPECT_EQ(ends, 1);
}

TEST_F(DiagnosticsExportOnX11, EscapeInTheDialogSavesAndShowsNothing) {
    {
        // Escape alone closes the dialog, so there is no name to wait for and no Return to repeat.
        DialogDriver user(view, {{"key", "--window", "$WINDOW", "Escape"}});
        exporter.exportDiagnostics();
        EXPECT_EQ(user.failure().toStdString(), "");
    }
    // Runs what the export may have left queued, so that a late effect would show in the checks
    // below.
    QCoreApplication::processEvents();

    EXPECT_THAT(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), ::testing::IsEmpty());
    // The temporary folder was never given to the dialog here, so the home folder is also checked
    // for a file under the suggested name.
    EXPECT_FALSE(
        QFile::exists(QDir::home().filePath(QString::fromUtf8(app::DiagnosticsExport::suggestedName))));
    EXPECT_TRUE(shown().isEmpty());
    // A cancelled export reports its end once, just as a saved one does.
    EXPECT_EQ(ends, 1);
}

namespace {

// Takes the file: URLs the application would hand to the desktop, instead of xdg-open.
class OpenedUrls final : public QObject {
    Q_OBJECT
public:
    // Qt calls the handler's method by its name, so open() has to be a slot of a class with
    // Q_OBJECT. The handler is set for the whole process and must be unset before this object
    // goes.
    OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls << url; }
};

} // namespace

TEST(FileManagerRevealer, WithoutAWorkingFileManagerTheFolderOpens) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("VumoNotch-diagnostics.txt"));
    // The first round has no mock on the bus; in the second one is there, but its ShowItems raises
    // a D-Bus error. Both must lead to the same folder.
    for (const bool failingFileManager : {false, true}) {
        std::unique_ptr<DBusMock> fileManager;
        if (failingFileManager) {
            QString error;
            fileManager =
                DBusMock::startPlain(QStringLiteral("org.freedesktop.FileManager1"), fileManagerPath,
                                     fileManagerInterface, DBusMock::Bus::session, &error);
            ASSERT_TRUE(fileManager) << error.toStdString();
            ASSERT_TRUE(
                fileManager->addMethod(fileManagerPath, fileManagerInterface, QStringLiteral("ShowItems"),
                                       QStringLiteral("ass"), QString(),
                                       QStringLiteral("raise dbus.exceptions.DBusException('no window', "
                                                      "name='org.freedesktop.DBus.Error.Failed')")));
        }
        // Installed before the reveal, so that the fallback ends up in this list and no real
        // program is started.
        OpenedUrls opened;
        platform::FileManagerRevealer().reveal({file});
        ASSERT_TRUE(test::waitUntil([&] { return !opened.urls.isEmpty(); })) << failingFileManager;
        // The address is that of the folder holding the file, not of the file itself.
        EXPECT_EQ(opened.urls, QList<QUrl>{QUrl::fromLocalFile(folder.path())}) << failingFileManager;
        if (fileManager) {
            // The failing file manager was really asked, and asked once, so the folder opened
            // because of its error and the call was not repeated.
            EXPECT_EQ(fileManager->methodCalls(fileManagerPath, QStringLiteral("ShowItems")).size(), 1);
        }
    }
}

#include "DiagnosticsExportOnX11Test.moc"
