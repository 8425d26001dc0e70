/*
 * Drives file drags, drops and pastes through the notch windows' handlers and checks where the
 * files end up, what the source is told and what state the notch is left in. A drop goes from the
 * window to the Tray or to a file action, whose results are then copied into the Tray; settle()
 * must run before the outcome can be read. The second half covers arming, in which drag monitors
 * or a polled drag selection widen the panels so that a drag can find them. Screens, monitors,
 * pasteboard and the Tray's queue are fakes, so the tests decide when each step happens.
 */
#include "NotchSurfaceFixture.h"

#include "VumoNotch/core/surface/NotchDragArming.h"
#include "VumoNotch/core/surface/NotchDropRouter.h"
#include "VumoNotch/core/surface/NotchWindowController.h"
#include "VumoNotch/core/surface/fake/FakePanelFactory.h"
#include "VumoPlatform/diagnostics/DiagnosticsLog.h"
#include "VumoPlatform/files/FileNames.h"
#include "VumoPlatform/input/fake/FakeDragMonitor.h"
#include "VumoPlatform/input/fake/FakeDragPasteboardWatch.h"
#include "VumoPlatform/input/fake/FakeGlobalClickMonitor.h"
#include "VumoPlatform/runtime/fake/ManualSerialQueue.h"
#include "VumoPlatform/screens/fake/FakeScreenSource.h"
#include "VumoServices/pipelines/DropPipeline.h"
#include "VumoServices/pipelines/PipelineRunner.h"
#include "VumoServices/tray/TrayStore.h"
#include "support/FileSizeLimit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QWindow>

#include <cstring>

#include <fcntl.h>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace vumo;
using namespace vumo::app;
using kit::NotchEvent;
using kit::NotchState;
using kit::RudaTab;

namespace {

// The y axis grows upwards, so 982 is the top edge of the main screen. The side screen stands to
// its right on the same bottom line and reaches up to 1080, higher than the main one.
const platform::ScreenFacts mainScreen = platform::FakeScreenSource::plainScreen(1, {{0, 0}, {1512, 982}});
const platform::ScreenFacts sideScreen =
    platform::FakeScreenSource::plainScreen(2, {{1512, 0}, {1920, 1080}});

// Takes the files whose names end in `suffix` and writes `outputs` into the folder it is given,
// or fails; a name starting with "gone/" is reported without being written.
class WritingPipeline final : public services::DropPipeline {
public:
    WritingPipeline(kit::PipelineID id, QString suffix, QStringList outputs, bool fails = false)
        : m_id(id), m_suffix(std::move(suffix)), m_outputs(std::move(outputs)), m_fails(fails) {}

    kit::PipelineID id() const override { return m_id; }
    QString title() const override { return QStringLiteral("Action"); }
    QString symbol() const override { return QStringLiteral("gear"); }
    // Takes a drag only if every file matches, so one other file among pictures is enough to be
    // turned down. The check is on the URL's path and so depends on case.
    bool accepts(const QList<QUrl>& urls) const override {
        return std::all_of(urls.begin(), urls.end(),
                           [&](const QUrl& url) { return url.path().endsWith(m_suffix); });
    }
    // The dropped files are not read; the outputs depend on the constructor's arguments alone. A
    // failing pipeline returns before writing, which leaves its folder untouched.
    services::PipelineOutcome run(const QList<QUrl>&, const QString& folder,
                                  const services::ProgressReporter&) const override {
        if (m_fails) {
            return services::PipelineFailure{std::make_error_code(std::errc::io_error)};
        }
        QList<QUrl> produced;
        for (const QString& name : m_outputs) {
            const QString path = folder + QLatin1Char('/') + name;
            // The path is still listed in the result below, which gives the Tray a file to copy
            // that does not exist.
            if (!name.startsWith(QStringLiteral("gone/"))) {
                QFile file(path);
                if (file.open(QIODevice::WriteOnly)) {
                    file.write("output");
                }
            }
            produced.append(QUrl::fromLocalFile(path));
        }
        return produced;
    }

private:
    kit::PipelineID m_id;
    QString m_suffix;
    QStringList m_outputs;
    bool m_fails;
};

// Holds what a whole drop needs around one controller. The Tray and the fakes live as long as the
// test, while start() builds the runner, the controller and the arming anew, so a test with rows
// can go through several controllers with one Tray.
struct NotchDragTest : NotchSurfaceFixture {
    // The default action takes .png files and writes Archive.zip, so a dragged picture offers two
    // lanes, the shelf at 0 and the action at 1, while a text file offers the shelf only.
    void start(std::vector<platform::ScreenFacts> list,
               std::vector<services::PipelineHandle> pipelines = {
                   std::make_shared<WritingPipeline>(kit::PipelineID::zip, QStringLiteral(".png"),
                                                     QStringList{QStringLiteral("Archive.zip")})}) {
        // The runner is replaced before the old controller, which refers to it. A test that calls
        // start() again therefore resets the arming and the controller at the end of each row.
        runner = std::make_unique<services::PipelineRunner>(services::PipelineRegistry(std::move(pipelines)),
                                                            scheduler);
        screens.list = std::move(list);
        arming.reset();
        NotchModelEnvironment environment = context();
        environment.pipelines = runner.get();
        controller = std::make_unique<NotchWindowController>(
            environment, NotchDropEnvironment{tray, *runner, pasteboard, dataFolder.path()}, screens, factory,
            clicks, [] { return std::string(); });
        arming = std::make_unique<NotchDragArming>(*controller);
        arming->setDiagnosticsLog(&log);
        // Drags are told apart by the watch's count, and the count at this moment belongs to an
        // old drag. A test that wants another starting count sets it before start().
        arming->setDragPasteboardWatch(&watch);
        arming->setDragMonitor(&monitor);
        controller->setDragArming(arming.get());
        // Keeps one list per announcement, not one list of items, so tests can tell an
        // announcement without items from none at all.
        controller->onFilesDropped = [this](const std::vector<services::TrayItem>& added) {
            announced.push_back(added);
        };
    }
    RecordingPanelWindow& windowOf(std::uint32_t id) {
        // Needs a screen with that id to have a panel. The cast holds because the panels come from
        // the fake factory, whose windows record their calls.
        return static_cast<RecordingPanelWindow&>(controller->panel(id)->window());
    }
    // A file of the user's, outside the Tray.
    QUrl source(const QString& name) {
        // The folder lies beside the Tray's, under the same temporary directory, so both go away
        // with the test.
        QDir().mkpath(dataFolder.filePath(QStringLiteral("Desktop")));
        const QString path = dataFolder.filePath(QStringLiteral("Desktop/") + name);
        // Opening for writing creates the file again if an earlier row moved it away, and empties
        // it if it is still there. The contents are on disk on return, when the QFile closes.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("content");
        return QUrl::fromLocalFile(path);
    }
    // "caf\xe9.jpg" of the user's, named in Latin-1 as old archives name files, by its URL as file
    // managers give it.
    QUrl latin1Source() {
        QDir().mkpath(dataFolder.filePath(QStringLiteral("Desktop")));
        // Put together as bytes, because a QString cannot carry the lone byte 0xE9 through the
        // encoding of file names unchanged.
        const QByteArray path =
            QFile::encodeName(dataFolder.filePath(QStringLiteral("Desktop/"))) + "caf\xe9.jpg";
        QFile file;
        // Opened by the system call, as QFile would take the name as a QString. The descriptor is
        // then handed to QFile, which closes it along with itself.
        const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        EXPECT_GE(descriptor, 0);
        EXPECT_TRUE(file.open(descriptor, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        file.write("latin-1 named");
        // Slashes are left as they are and the byte 0xE9 becomes %E9, so the URL keeps the exact
        // name although it is not valid UTF-8.
        return QUrl::fromEncoded("file://" + path.toPercentEncoding("/"));
    }
    // Drops `urls` through the window's handlers; the answer arrives in the optional, at once or once
    // settled.
    std::shared_ptr<std::optional<bool>> drop(const QList<QUrl>& urls, kit::Point point,
                                              std::function<void()> released = {}, std::uint32_t window = 1) {
        // Shared with the callback, since the answer may come long after this function has
        // returned. An empty optional means that the source has not been answered yet, which is
        // different from a refusal.
        auto answer = std::make_shared<std::optional<bool>>();
        windowOf(window).dragHandlers.drop(urls, point, std::move(released),
                                           [answer](bool taken) { *answer = taken; });
        return answer;
    }
    // Lets the Tray's copies and the file actions run, and their answers come back.
    void settle() {
        // One step can make work for another: an action's results must come back from the runner
        // before the Tray can copy them, and that copy has an answer of its own. Repeating the
        // three steps carries such a chain to its end.
        for (int round = 0; round < 4; ++round) {
            runner->waitForWork();
            trayQueue.runPending();
            QCoreApplication::processEvents();
        }
    }
    // The centre of lane `index` in the window's coordinates, as the notch draws its lanes.
    static kit::Point onLane(const NotchViewModel& model, int index) {
        // The lanes share the content's width equally, and the content is centred in the panel.
        // With a panel 600 wide, content 400 wide and two lanes, lane 1 has its centre at (600 -
        // 400) / 2 + 400 * 1.5 / 2 = 400. It must be asked while the lanes are there, since it
        // divides by their number.
        const double width = model.contentSize(model.state()).width;
        const double viewWidth = model.panel()->frame().width();
        const double lanes = double(model.dragLanes().size());
        return {(viewWidth - width) / 2 + width * (index + 0.5) / lanes, 10};
    }
    std::vector<std::string> diagnostics() const {
        std::vector<std::string> lines;
        for (const QString& line : log.recentLines(100)) {
            // Cuts each line after its first double space, which leaves the message without what
            // the log writes before it, so tests can compare whole messages.
            lines.push_back(line.mid(line.indexOf(QStringLiteral("  ")) + 2).toStdString());
        }
        return lines;
    }

    platform::FakeScreenSource screens;
    FakePanelFactory factory;
    platform::FakeGlobalClickMonitor clicks;
    platform::FakeDragPasteboardWatch watch;
    platform::FakeDragMonitor monitor;
    QTemporaryDir logFolder;
    // The log asks for its folder through `this`, so the folder is declared before it and is
    // destroyed after it.
    platform::DiagnosticsLog log{[] { return true; }, [this] { return std::optional(logFolder.path()); }};
    // Runs nothing until settle() asks it to, which lets a test look at the notch between a drop
    // and the copy it causes.
    platform::ManualSerialQueue trayQueue;
    // Declared after the queue it works on, so that the queue is still there when the Tray is
    // destroyed.
    services::TrayStore tray{dataFolder.filePath(QStringLiteral("Tray")), trayQueue, settings, clock,
                             dataFolder.path()};
    // The controller uses the runner and is declared after it, so members are destroyed in the
    // order arming, controller, runner.
    std::unique_ptr<services::PipelineRunner> runner;
    std::unique_ptr<NotchWindowController> controller;
    std::unique_ptr<NotchDragArming> arming; // goes before the controller it works on
    std::vector<std::vector<services::TrayItem>> announced;
};

} // namespace

TEST_F(NotchDragTest, ADropGoesWhereTheLaneUnderItSays) {
    // `failed` and `nowhere` both leave the Tray as it was, but a failure opens it to show the
    // reason while a drop of nothing closes the notch.
    enum class Where { tray, action, nowhere, failed };
    using Step = std::function<void(NotchDragTest&, NotchViewModel&)>;
    struct Row {
        const char* what;
        QStringList dragged;                // the files the drag announced on entering
        std::optional<QStringList> dropped; // none: the same
        Step beforeDrop;
        std::function<kit::Point(const NotchViewModel&)> at;
        bool taken;
        Where where;
    };
    // Gives a function rather than a point, because the lanes and their widths exist only once the
    // drag has entered; the row's point is worked out just before the drop.
    const auto lane = [](int index) { return [index](const NotchViewModel& m) { return onLane(m, index); }; };
    const Step none = [](NotchDragTest&, NotchViewModel&) {};
    const QStringList picture{QStringLiteral("cat.png")};
    // In the third row the drag enters with a picture, which brings up the action's lane, but a
    // text file is dropped on it. The action does not take that file, so it goes to the Tray
    // instead of being lost. A point beside the strip ends in the Tray as well.
    const std::vector<Row> rows{
        {"the shelf", picture, {}, none, lane(0), true, Where::tray},
        {"a file action", picture, {}, none, lane(1), true, Where::action},
        {"a file action that no longer takes the files", picture, QStringList{QStringLiteral("notes.txt")},
         none, lane(1), true, Where::tray},
        {"beside the strip",
         picture,
         {},
         none,
         [](const NotchViewModel& m) {
             return kit::Point{m.panel()->frame().width() - 1, 10};
         },
         true,
         Where::tray},
        {"a single drop target", {QStringLiteral("notes.txt")}, {}, none, lane(0), true, Where::tray},
        {"nothing dropped", picture, QStringList{}, none, lane(0), false, Where::nowhere},
        {"files the Tray cannot take", picture, QStringList{QStringLiteral("missing/cat.png")}, none, lane(0),
         false, Where::failed},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Two screens give two notches, while the drop goes to the first; announcing it once per
        // notch would show in the count of announcements.
        start({mainScreen, sideScreen});
        NotchViewModel& model = *controller->model(1);
        QList<QUrl> dragged;
        for (const QString& name : row.dragged) {
            dragged.append(source(name));
        }
        QList<QUrl> dropped = dragged;
        if (row.dropped) {
            dropped.clear();
            for (const QString& name : *row.dropped) {
                // A name under "missing/" becomes a URL with no file behind it, so the drop is
                // accepted for copying and fails only there.
                dropped.append(name.startsWith(QStringLiteral("missing/"))
                                   ? QUrl::fromLocalFile(dataFolder.filePath(name))
                                   : source(name));
            }
        }
        const NotchDragHandlers& host = windowOf(1).dragHandlers;
        host.entered(dragged);
        ASSERT_EQ(model.state(), NotchState::dropTarget());
        row.beforeDrop(*this, model);
        // Read before the drop, so the checks below are on what this drop added.
        const std::size_t trayBefore = tray.items().size();

        int released = 0;
        // The point is worked out while the lanes are still shown, as the drop itself clears them.
        const auto answer = drop(dropped, row.at(model), [&released] { ++released; });
        // Every drop leaves the drag behind at once, taken or not.
        EXPECT_TRUE(model.dragURLs().isEmpty());
        EXPECT_TRUE(model.dragLanes().empty());
        EXPECT_EQ(model.hoveredLane(), std::nullopt);
        settle();
        // The source hears whether the files were taken only once they are.
        EXPECT_EQ(*answer, std::optional(row.taken));
        // The dropped files are let go once, when the Tray or the action has done with them.
        EXPECT_EQ(released, 1);

        // The action writes into the controller's output folder, not the Tray's. Whether this file
        // exists tells if the action ran.
        const QString output = controller->pipelineOutputDirectory() + QStringLiteral("/Archive.zip");
        switch (row.where) {
        case Where::tray:
            ASSERT_EQ(tray.items().size(), trayBefore + 1);
            EXPECT_EQ(model.state(), NotchState::open(RudaTab::tray));
            ASSERT_EQ(announced.size(), 1u);
            // The item announced must be the very one at the front of the Tray, not merely one
            // with the same name.
            EXPECT_EQ(announced[0], std::vector<services::TrayItem>{tray.items().front()});
            EXPECT_FALSE(QFile::exists(output));
            break;
        case Where::action:
            EXPECT_EQ(model.state(), NotchState::open(RudaTab::tray));
            EXPECT_TRUE(QFile::exists(output));
            ASSERT_EQ(tray.items().size(), trayBefore + 1);
            // The Tray receives what the action made, and the picture that was dropped is not
            // added beside it.
            EXPECT_EQ(tray.items().front().displayName, QStringLiteral("Archive.zip"));
            EXPECT_EQ(announced.size(), 1u);
            break;
        case Where::nowhere:
            EXPECT_EQ(tray.items().size(), trayBefore);
            EXPECT_EQ(model.state(), NotchState::closed());
            EXPECT_TRUE(announced.empty());
            break;
        case Where::failed:
            EXPECT_EQ(tray.items().size(), trayBefore);
            // The Tray opens to say why.
            EXPECT_EQ(model.state(), NotchState::open(RudaTab::tray));
            // The message names the file without its folder, though it was dropped as
            // "missing/cat.png".
            EXPECT_EQ(runner->state().value,
                      services::PipelineRunState::Value(services::PipelineRunState::Failed{
                          QStringLiteral("Couldn't add cat.png: No such file or directory")}));
            EXPECT_TRUE(announced.empty());
            break;
        }
        // The dropped files stay where they were: a drop copies unless told otherwise.
        for (const QUrl& url : dragged) {
            EXPECT_TRUE(QFile::exists(url.toLocalFile()));
        }

        // The arming goes first because it works on the controller. Emptying the Tray queues work
        // of its own, so it is settled before the next row starts, and the output is removed so
        // that it cannot be mistaken for the next row's.
        arming.reset();
        controller.reset();
        announced.clear();
        tray.removeAll();
        settle();
        QFile::remove(output);
    }
}

TEST_F(NotchDragTest, ADropOnTheSharingLaneMovesNothing) {
    start({mainScreen});
    NotchViewModel& model = *controller->model(1);
    // Set before the drag enters, so that the sharing lane is among the lanes offered. It comes
    // between the shelf and the zip action, which makes three.
    host.sharingAvailable = true;
    controller->setApplicationHost(&host);
    const QList<QUrl> pictures{source(QStringLiteral("cat.png"))};
    windowOf(1).dragHandlers.entered(pictures);
    ASSERT_EQ(model.dragLanes().size(), 3u);
    ASSERT_EQ(model.dragLanes()[1], kit::DropLane::airDrop());

    // Nothing on this desktop sends files to nearby devices.
    EXPECT_EQ(*drop(pictures, onLane(model, 1)), std::optional(false));
    // The refusal has already come at this point; settling shows that no copy was left queued
    // behind it.
    settle();
    EXPECT_EQ(model.state(), NotchState::closed());
    EXPECT_TRUE(model.dragLanes().empty());
    EXPECT_TRUE(tray.items().empty());
    EXPECT_TRUE(announced.empty());
    EXPECT_TRUE(QFile::exists(pictures[0].toLocalFile()));
}

// A copy the disk cannot hold: the source hears the drop was refused, so it keeps its file, and the
// Tray says which file and why.
TEST_F(NotchDragTest, ATrayCopyThatFailsIsRefusedAndSaysWhy) {
    start({mainScreen});
    NotchViewModel& model = *controller->model(1);
    const QUrl scan = source(QStringLiteral("scan.tiff"));
    {
        // Replaces the short contents with 8192 bytes. The block closes the file, so all of them
        // are written before the limit below applies.
        QFile file(scan.toLocalFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, 'x'));
    }
    windowOf(1).dragHandlers.entered({scan});
    // This only queues the copy, since the Tray's queue has not been run yet. The size limit can
    // therefore be put in place after the drop and still catch it.
    const auto answer = drop({scan}, onLane(model, 0));
    {
        // The limit is 1024 bytes against a file of 8192, so writing the copy fails with EFBIG. It
        // is kept to this block so that it covers the copying and little else.
        const test::FileSizeLimit limit(1024);
        ASSERT_TRUE(limit.applied());
        settle();
    }
    EXPECT_EQ(*answer, std::optional(false));
    EXPECT_TRUE(tray.items().empty());
    EXPECT_TRUE(announced.empty());
    EXPECT_EQ(model.state(), NotchState::open(RudaTab::tray));
    EXPECT_EQ(runner->state().value, services::PipelineRunState::Value(services::PipelineRunState::Failed{
                                         QStringLiteral("Couldn't add scan.tiff: ") +
                                         QString::fromLocal8Bit(std::strerror(EFBIG))}));
    // Each item would have a folder in the Tray, so an empty listing shows that the failed copy
    // left no half-made one behind.
    EXPECT_TRUE(QDir(dataFolder.filePath(QStringLiteral("Tray")))
                    .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                    .isEmpty());
}

// A file its source was to write and did not: the Tray says so, and with nothing else dropped the
// lanes give way to it; with other files dropped they stay for the drop.
TEST_F(NotchDragTest, AFileItsSourceDidNotDeliverIsNamedAndWithNothingElseClosesTheLanes) {
    start({mainScreen});
    NotchViewModel& model = *controller->model(1);
    const NotchDragHandlers& host = windowOf(1).dragHandlers;
    const QList<QUrl> promised{source(QStringLiteral("report.txt"))};
    const auto failure = [](const char* name) {
        return services::PipelineRunState::Value(services::PipelineRunState::Failed{
            QStringLiteral("Couldn't add %1: the application didn't deliver it").arg(QLatin1String(name))});
    };

    // The drag has entered with a file that exists; what was not delivered is then reported by
    // name only, so the names need not match files on disk.
    host.entered(promised);
    // With false, other files are still to be dropped: the reason is recorded but the drop target
    // stays up for them.
    host.undelivered({QStringLiteral("notes.txt")}, false);
    EXPECT_EQ(model.state(), NotchState::dropTarget());
    EXPECT_EQ(runner->state().value, failure("notes.txt"));

    // With true nothing is left to drop, so the Tray opens in place of the lanes. Two names are
    // given and the message carries the first.
    host.undelivered({QStringLiteral("report.txt"), QStringLiteral("more.txt")}, true);
    EXPECT_EQ(model.state(), NotchState::open(RudaTab::tray));
    EXPECT_TRUE(model.dragLanes().empty());
    EXPECT_EQ(runner->state().value, failure("report.txt"));
}

// A name in bytes that are not UTF-8 is read by its bytes: the Tray's copy is the file's, under a name
// that is text.
TEST_F(NotchDragTest, AFileWhoseNameIsNotTextIsBroughtIn) {
    start({mainScreen});
    NotchViewModel& model = *controller->model(1);
    const QUrl file = latin1Source();
    windowOf(1).dragHandlers.entered({file});
    const auto answer = drop({file}, onLane(model, 0));
    settle();
    EXPECT_EQ(*answer, std::optional(true));
    ASSERT_EQ(tray.items().size(), 1u);
    // The byte that is not text is shown as the replacement character U+FFFD.
    EXPECT_EQ(tray.items().front().displayName, QStringLiteral("caf\uFFFD.jpg"));
    // Reading the contents back shows that the copy was made from the file with the odd name, and
    // not merely listed under a readable one.
    QFile copy(tray.items().front().storedPath);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "latin-1 named");
    tray.removeAll();
    settle();

    // And pasted, as a file manager copies it.
    QWindow notchWindow;
    // The paste shortcut counts only when the key goes to the window the notch knows as its own,
    // so a plain window is set in that place.
    windowOf(1).keyWindow = &notchWindow;
    model.send(NotchEvent::click());
    // The clipboard carries a path, not a URL, so the URL is turned back into a path that must
    // still lead to the file with the byte 0xE9.
    pasteboard.copy({{QStringLiteral("text/uri-list")}, {platform::localFilePath(file)}, {}, {}});
    QKeyEvent key(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::sendEvent(&notchWindow, &key);
    settle();
    ASSERT_EQ(tray.items().size(), 1u);
    EXPECT_EQ(tray.items().front().displayName, QStringLiteral("caf\uFFFD.jpg"));
}

TEST_F(NotchDragTest, AltTurnsACopyIntoAMoveAndBack) {
    const struct {
        bool alt;
        bool moveSetting;
        // Alt reverses the setting, so a file is moved exactly when `alt` and `moveSetting`
        // differ: both off copies, one on moves, both on copies again.
        bool moved;
    } rows[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, false}};
    start({mainScreen});
    NotchViewModel& model = *controller->model(1);
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "alt " << row.alt << ", move setting " << row.moveSetting);
        settings.setTrayMoveOnDrop(row.moveSetting);
        watch.altDown = row.alt;
        // Made anew for each row, because a row that moves takes the file away.
        const QUrl file = source(QStringLiteral("letter.txt"));
        windowOf(1).dragHandlers.entered({file});
        // A text file has no action lane, so the drop is for the Tray whatever the point is.
        const auto answer = drop({file}, {0, 0});
        settle();
        EXPECT_EQ(*answer, std::optional(true));
        EXPECT_EQ(QFile::exists(file.toLocalFile()), !row.moved);
        EXPECT_EQ(model.state(), NotchState::open(RudaTab::tray));
        // Closes the Tray's drawer so that the next row's drag starts from a closed notch.
        model.send(NotchEvent::forceClose());
    }
}

TEST_F(NotchDragTest, AFileActionsResultsReachTheTrayOnlyOnceItSucceeded) {
    // Zero and none are different here: a run whose results cannot be copied is still announced,
    // with an empty list, while a run that failed or made no files is not announced.
    const struct {
        const char* what;
        QStringList outputs;
        bool fails;
        std::optional<std::size_t> announcedItems; // none: not announced at all
    } rows[] = {
        {"results", {QStringLiteral("small.png")}, false, 1},
        {"no files", {}, false, std::nullopt},
        {"a failed run", {QStringLiteral("small.png")}, true, std::nullopt},
        {"results that cannot be copied", {QStringLiteral("gone/small.png")}, false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        start({mainScreen, sideScreen},
              {std::make_shared<WritingPipeline>(kit::PipelineID::compressImage, QStringLiteral(".png"),
                                                 row.outputs, row.fails)});
        const QUrl picture = source(QStringLiteral("big.png"));
        NotchViewModel& model = *controller->model(1);
        windowOf(1).dragHandlers.entered({picture});
        // The shelf and the compressing action, so the drop below is on the action.
        ASSERT_EQ(model.dragLanes().size(), 2u);
        // Taken at once; the results come with a second announcement.
        EXPECT_EQ(*drop({picture}, onLane(model, 1)), std::optional(true));
        // The drop has been answered with yes, but the run's results have not come back yet.
        EXPECT_TRUE(announced.empty());
        settle();
        if (row.announcedItems) {
            ASSERT_EQ(announced.size(), 1u);
            EXPECT_EQ(announced[0].size(), *row.announcedItems);
        } else {
            EXPECT_TRUE(announced.empty());
        }
        // For both an empty announcement and none the Tray must hold nothing, so the dropped
        // picture never takes the place of missing results.
        EXPECT_EQ(tray.items().size(), row.announcedItems.value_or(0));
        // The results stay in the output folder too.
        if (row.announcedItems == 1u) {
            // The Tray holds a copy, and taking it in does not move the file out of the output
            // folder.
            EXPECT_TRUE(QFile::exists(controller->pipelineOutputDirectory() + QStringLiteral("/small.png")));
        }
        // Same order as in the other test with rows: the arming before the controller, then the
        // Tray's removals are run before the next start.
        arming.reset();
        controller.reset();
        announced.clear();
        tray.removeAll();
        settle();
    }
    EXPECT_EQ(controller, nullptr);
}

TEST_F(NotchDragTest, TheDragStepsOfAWindowDriveItsNotch) {
    start({mainScreen});
    NotchViewModel& model = *controller->model(1);
    const NotchDragHandlers& host = windowOf(1).dragHandlers;
    const QList<QUrl> pictures{source(QStringLiteral("a.png"))};

    // Passed on to the log; the last line of the test compares the whole log with it, so the steps
    // in between must write nothing themselves.
    host.diagnostic(QStringLiteral("draggingEntered sourcing=false armed=true"));
    host.entered(pictures);
    EXPECT_EQ(model.state(), NotchState::dropTarget());
    EXPECT_EQ(model.dragURLs(), pictures);
    ASSERT_EQ(model.dragLanes().size(), 2u);
    host.moved(onLane(model, 1));
    EXPECT_EQ(model.hoveredLane(), 1);
    // Far to the left of the strip, where there is no lane, so the hover is cleared instead of
    // staying on lane 1.
    host.moved({-1000, 10});
    EXPECT_EQ(model.hoveredLane(), std::nullopt);

    host.exited();
    EXPECT_EQ(model.state(), NotchState::closed());
    EXPECT_TRUE(model.dragLanes().empty());

    // The end of a drag only matters while the notch is a drop target.
    host.entered(pictures);
    // Without a drop, the end of the drag closes the notch just as leaving it does.
    host.ended();
    EXPECT_EQ(model.state(), NotchState::closed());
    EXPECT_TRUE(model.dragURLs().isEmpty());
    model.send(NotchEvent::click());
    // The notch was opened by a click, so a late end of a drag must not close it under the user.
    host.ended();
    EXPECT_EQ(model.state(), NotchState::open(RudaTab::ruda));

    // A drop still being copied in is not ended by the drag's end.
    model.send(NotchEvent::forceClose());
    host.entered(pictures);
    // The copy waits in the Tray's queue until settle(), which holds the notch in the middle of a
    // drop for the checks that follow.
    const auto answer = drop(pictures, {0, 0});
    host.ended();
    EXPECT_EQ(model.state(), NotchState::dropTarget());
    // Still empty: the source is told neither yes nor no while the copy is pending.
    EXPECT_EQ(*answer, std::nullopt);
    // Meanwhile the window refuses another drag's drop; the Tray says why.
    host.refused();
    EXPECT_EQ(runner->state().value,
              services::PipelineRunState::Value(services::PipelineRunState::Failed{
                  QStringLiteral("Couldn't add the files: the Tray is still bringing in the last drop")}));
    // The refusal of the second drop leaves the first one untouched, so its copy ends as usual and
    // its source hears yes.
    settle();
    EXPECT_EQ(*answer, std::optional(true));
    EXPECT_EQ(model.state(), NotchState::open(RudaTab::tray));

    EXPECT_EQ(diagnostics(), (std::vector<std::string>{"draggingEntered sourcing=false armed=true"}));
}

TEST_F(NotchDragTest, ArmingWidensEveryRestingPanelToADropCanvasAndDisarmingRestoresIt) {
    // Only 600 wide, so that the widened canvas is limited by the screen and its frame can be
    // worked out.
    const platform::ScreenFacts narrow = platform::FakeScreenSource::plainScreen(2, {{1512, 0}, {600, 800}});
    start({mainScreen, narrow});
    NotchViewModel& open = *controller->model(1);
    NotchViewModel& closed = *controller->model(2);
    open.send(NotchEvent::click());
    const kit::Rect openFrame = controller->panel(1)->frame();
    // Lets the fake accept the mouse-up watch as well as the drag watch, which is why the log
    // below counts two.
    monitor.refuseMouseUps = false;
    arming->startDragMonitors();

    // 100 below the top edge of the main screen, near enough to arm. One drag arms the panels of
    // both screens.
    monitor.drag({700, 982 - 100});
    EXPECT_TRUE(arming->dragArmed());
    for (const auto id : {1u, 2u}) {
        EXPECT_TRUE(windowOf(id).armed) << id;
        EXPECT_EQ(windowOf(id).level, NotchPanelWindow::Level::drag) << id;
    }
    // The open drawer keeps its size; the narrow screen's canvas is as wide as the screen.
    EXPECT_EQ(controller->panel(1)->frame(), openFrame);
    const double centre = closed.geometry().notchCenterX();
    EXPECT_EQ(controller->panel(2)->currentCanvas(), (kit::Size{600, 190}));
    // The panel has grown but the notch is still drawn at its own size inside it, so arming makes
    // no visible change.
    EXPECT_EQ(controller->panel(2)->drawnCanvas(), closed.currentCanvasSize());
    // Centred on the notch and hung from the screen's top edge: the origin is at 800 - 190 = 610
    // and the height of 190 reaches up to 800.
    EXPECT_EQ(controller->panel(2)->frame(), (kit::Rect{{centre - 300, 800 - 190}, {600, 190}}));
    EXPECT_EQ(windowOf(2).dropRect, (kit::Rect{{0, 0}, {600, 190}}));

    // Arming again changes nothing and traces nothing.
    const long framesBefore = std::count(windowOf(2).calls.begin(), windowOf(2).calls.end(), "setFrame");
    monitor.drag({700, 982 - 10});
    EXPECT_EQ(std::count(windowOf(2).calls.begin(), windowOf(2).calls.end(), "setFrame"), framesBefore);

    // Disarming rests every panel at its notch's canvas; a hidden notch keeps a sliver.
    closed.send(NotchEvent::toggleHidden());
    ASSERT_EQ(closed.state(), NotchState::hidden());
    monitor.mouseUp();
    EXPECT_FALSE(arming->dragArmed());
    EXPECT_FALSE(windowOf(2).armed);
    EXPECT_EQ(windowOf(2).level, NotchPanelWindow::Level::resting);
    const double notchWidth = closed.geometry().notchSize.width;
    // The panel of a hidden notch is 4 high, yet its drop area below stays 120 high.
    EXPECT_EQ(controller->panel(2)->currentCanvas(), (kit::Size{notchWidth, 4}));
    EXPECT_EQ(windowOf(2).dropRect, (kit::Rect{{0, 0}, {notchWidth, 120}}));
    const kit::Size openContent = open.contentSize(open.state());
    // An open notch rests at its content plus 24 in width and 6 in height. The drop area follows
    // the width but keeps the height of 120.
    EXPECT_EQ(controller->panel(1)->currentCanvas(),
              (kit::Size{openContent.width + 24, openContent.height + 6}));
    EXPECT_EQ(windowOf(1).dropRect, (kit::Rect{{0, 0}, {openContent.width + 24, 120}}));

    // Two drags were reported but only one "armed=true" is logged, because the second found the
    // panels armed already.
    EXPECT_EQ(diagnostics(), (std::vector<std::string>{"drag monitors installed: 2", "drag armed=true",
                                                       "drag armed=false"}));
}

TEST_F(NotchDragTest, AnArmedPanelKeepsItsDropCanvasWhileItsNotchChangesState) {
    start({mainScreen});
    NotchViewModel& model = *controller->model(1);
    monitor.refuseMouseUps = false;
    arming->startDragMonitors();
    monitor.drag({700, 982 - 100});
    ASSERT_TRUE(arming->dragArmed());
    // Taken once armed, as the frame the panel has to keep until the drag is over.
    const kit::Rect armedFrame = controller->panel(1)->frame();

    // A notch that shrinks meanwhile (a pill running out does the same) draws smaller in the same
    // window, so the drag still finds it.
    model.send(NotchEvent::toggleHidden());
    // Five seconds pass so that a resize which comes with a delay would have happened before the
    // frame is compared.
    scheduler.advance(5);
    EXPECT_EQ(controller->panel(1)->frame(), armedFrame);
    EXPECT_EQ(controller->panel(1)->drawnCanvas(), model.currentCanvasSize());

    monitor.mouseUp();
    // Shows the notch again after the drag is over; from here the panel follows its notch's size
    // as usual.
    model.send(NotchEvent::toggleHidden());
    scheduler.advance(5);
    EXPECT_EQ(controller->panel(1)->currentCanvas(), model.currentCanvasSize());
}

TEST_F(NotchDragTest, OnlyDragsNearTheTopOfTheMainScreenArm) {
    start({mainScreen, sideScreen});
    arming->startDragMonitors();
    // The limit lies 260 below the main screen's top edge and is itself outside: y = 723 arms and
    // y = 722 does not. Only the height counts, so x = 3000 on the side screen gives the same
    // answers.
    const struct {
        kit::Point pointer;
        bool arms;
    } rows[] = {
        {{700, 982 - 259}, true},  {{700, 982 - 260}, false}, {{700, 990}, true}, // above the top edge
        {{3000, 982 - 100}, true}, // the pointer's screen does not matter
        {{3000, 1080 - 10}, true}, // higher than the main screen: "above" it
        {{3000, 100}, false},
    };
    for (const auto& row : rows) {
        monitor.drag(row.pointer);
        EXPECT_EQ(arming->dragArmed(), row.arms) << row.pointer.x << ", " << row.pointer.y;
        // Disarms after each row, or a row that should not arm would still find the arming of the
        // row before.
        monitor.mouseUp();
    }

    // Starting again replaces the watches; a refused one is left out of the count.
    monitor.refuseMouseUps = true;
    arming->startDragMonitors();
    // The first set of watches is stopped once by the second start, and the explicit stop below
    // brings the count to 2.
    EXPECT_EQ(monitor.stops, 1);
    arming->stopDragMonitors();
    EXPECT_EQ(monitor.stops, 2);
    EXPECT_FALSE(monitor.dragHandler);
    // Only the drag watch was installed the second time, as the fake refused the one for
    // mouse-ups.
    EXPECT_EQ(diagnostics().back(), "drag monitors installed: 1");
}

TEST_F(NotchDragTest, ThePollArmsForNewDragsWhileTheButtonIsDown) {
    watch.count = 5; // a drag from before the controller was told
    start({mainScreen});
    // Arming needs a count that has not been seen and the button down in the same poll. The 6 seen
    // with the button up is used up by that poll, so pressing the button later does not arm for
    // it. Once armed, the notches stay so until a poll finds the button up, as with the second 8.
    const struct {
        long count;
        bool leftDown;
        bool armed;
    } steps[] = {
        {5, true, false},  // the old drag
        {6, false, false}, // a new count with the button up
        {6, true, false},  // the button down, but no new drag
        {7, true, true},   {7, true, true}, {8, true, true}, {8, false, false}, {9, true, true},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        watch.count = steps[i].count;
        watch.leftDown = steps[i].leftDown;
        arming->pollDragPasteboard();
        EXPECT_EQ(arming->dragArmed(), steps[i].armed) << "step " << i;
    }
}

// The Tray's own drag starts over the notch and takes the drag selection: neither the monitors nor
// the poll may arm the notches for it, or the drawer under the pointer's grab turns into the lanes.
TEST_F(NotchDragTest, TheTraysOwnDragArmsNothing) {
    watch.count = 5;
    start({mainScreen});
    arming->startDragMonitors();
    // Told before the selection changes, so that the new count is already known to belong to the
    // Tray's own drag.
    arming->setSourcingDrag(true);
    EXPECT_TRUE(windowOf(mainScreen.displayID).sourcing);
    // A new count with the button down would arm the notches for a drag from elsewhere, and the
    // monitor's drag below is close enough to the top to do so too.
    watch.count = 6;
    watch.leftDown = true;
    arming->pollDragPasteboard();
    monitor.drag({700, 982 - 10});
    EXPECT_FALSE(arming->dragArmed());

    // Its selection is not taken for a new drag once it ended; the next drag arms again.
    arming->setSourcingDrag(false);
    // The count is still 6 and the button still down. The polls during the Tray's drag must have
    // noted that count, or this one would take it for a new drag.
    arming->pollDragPasteboard();
    EXPECT_FALSE(arming->dragArmed());
    // One higher than the Tray's own drag, which makes it a new one, and the button has been down
    // all along.
    watch.count = 7;
    arming->pollDragPasteboard();
    EXPECT_TRUE(arming->dragArmed());
}

TEST_F(NotchDragTest, CtrlVInAnOpenNotchAddsTheClipboardToTheTray) {
    // `handled` says whether an item reaches the Tray. An unhandled row with a banner still opens
    // the Tray to give the reason; one without leaves the notch as it was.
    struct Row {
        const char* what;
        std::function<void(NotchDragTest&)> before;
        bool fromNotch;
        Qt::KeyboardModifiers modifiers;
        bool handled;
        // What the Tray's banner says afterwards, when it says something.
        QString banner = {};
    };
    const QString nothingToPaste = QString::fromUtf8(NotchDropRouter::nothingToPasteText);
    const auto copyFile = [](NotchDragTest& t) {
        t.pasteboard.copy(
            {{QStringLiteral("text/uri-list")}, {t.source(QStringLiteral("a.txt")).toLocalFile()}, {}, {}});
    };
    // The keypad modifier is ignored, but Shift, Alt or Super along with Ctrl makes it another
    // shortcut, and the notch stays on its tab without a message.
    const std::vector<Row> rows{
        {"a file", copyFile, true, Qt::ControlModifier, true},
        {"text",
         [](NotchDragTest& t) {
             t.pasteboard.copy({{QStringLiteral("text/plain")}, {}, QStringLiteral("hi"), {}});
         },
         true, Qt::ControlModifier, true},
        {"a web address",
         [](NotchDragTest& t) {
             // Offers the format that files come in but has no file path, so although there is
             // text as well, nothing is pasted.
             t.pasteboard.copy({{QStringLiteral("text/uri-list"), QStringLiteral("text/plain")},
                                {},
                                QStringLiteral("https://example.org/"),
                                {}});
         },
         true, Qt::ControlModifier, false, nothingToPaste},
        {"from the keypad", copyFile, true, Qt::ControlModifier | Qt::KeypadModifier, true},
        {"another window of the application", copyFile, false, Qt::ControlModifier, false},
        {"Ctrl+Shift+V", copyFile, true, Qt::ControlModifier | Qt::ShiftModifier, false},
        {"Ctrl+Alt+V", copyFile, true, Qt::ControlModifier | Qt::AltModifier, false},
        {"Ctrl+Super+V", copyFile, true, Qt::ControlModifier | Qt::MetaModifier, false},
        {"an empty clipboard", [](NotchDragTest&) {}, true, Qt::ControlModifier, false, nothingToPaste},
        {"an owner that never answers",
         [&](NotchDragTest& t) {
             // There is a file to paste, so the failure comes from the missing answer and not from
             // an empty clipboard.
             copyFile(t);
             t.pasteboard.hang();
         },
         true, Qt::ControlModifier, false,
         QStringLiteral("Couldn't paste: the application that copied it didn't answer")},
        {"a text field holding the keyboard",
         [&](NotchDragTest& t) {
             copyFile(t);
             t.windowOf(1).textFocus = true;
         },
         true, Qt::ControlModifier, false},
        {"no notch open",
         [&](NotchDragTest& t) {
             // The key still goes to the notch's window, so what stops the paste is that no notch
             // is open.
             copyFile(t);
             t.controller->model(1)->send(NotchEvent::forceClose());
         },
         true, Qt::ControlModifier, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        start({mainScreen, sideScreen});
        QWindow notchWindow;
        // Stands for another window of the application: the controller is not told of it, and a
        // paste there must not reach the Tray.
        QWindow settingsWindow;
        windowOf(1).keyWindow = &notchWindow;
        NotchViewModel& model = *controller->model(1);
        model.send(NotchEvent::click());
        // Emptied after the notch opens and before the row fills it, so the row for an empty
        // clipboard does not find the files of an earlier one.
        pasteboard.copy({});
        row.before(*this);

        QKeyEvent key(QEvent::KeyPress, Qt::Key_V, row.modifiers);
        QCoreApplication::sendEvent(row.fromNotch ? &notchWindow : &settingsWindow, &key);
        settle();
        EXPECT_EQ(tray.items().size(), row.handled ? 1u : 0u);
        if (!row.banner.isEmpty()) {
            EXPECT_EQ(runner->state().value,
                      services::PipelineRunState::Value(services::PipelineRunState::Failed{row.banner}));
            // A paste that fails switches the open notch to the Tray's tab too, since the banner
            // is shown there.
            EXPECT_EQ(model.state(), NotchState::open(RudaTab::tray));
        } else if (row.handled) {
            EXPECT_EQ(model.state(), NotchState::open(RudaTab::tray));
        } else if (model.state().isOpen()) {
            // Neither handled nor explained, so the notch is still on the tab the click opened.
            // The row that closes the notch does not come here.
            EXPECT_EQ(model.state(), NotchState::open(RudaTab::ruda));
        }
        // The controller goes before the row's windows do, as its panel still points to
        // `notchWindow`.
        arming.reset();
        controller.reset();
        tray.removeAll();
        settle();
    }
}
