/*
 * Drives the pipeline runner through whole runs and checks what it announces: its state, the
 * undoable result, the callback and the files on disk. A pipeline runs away from the test's
 * thread, so the two test pipelines use promises to tell the test how far they are. Outcomes cross
 * back through the main thread's event queue, which the fixture waits on in end and drain. The
 * scheduler's time moves only when a test advances it, so the 6 s clear needs no real waiting. A
 * table of scenarios covers the order of announcements; single tests cover results, deletion,
 * destruction and stopping.
 */
#include "VumoServices/pipelines/PipelineRunner.h"

#include "VumoKit/fake/ManualClock.h"
#include "VumoKit/support/Overloaded.h"
#include "VumoPlatform/runtime/fake/ManualScheduler.h"
#include "VumoServices/pipelines/PipelineSupport.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace vumo;
using namespace vumo::services;

namespace {

// What a held run does once the test lets it go.
struct Thrown {
    // Becomes the exception's what(), which the runner is expected to show as the failure message.
    std::string what;
};
// Writes these entries into the output folder and returns them (a name ending in "/" is a folder
// with a file in it), fails, or throws.
using Ending = std::variant<QStringList, PipelineFailure, Thrown>;

// A file action that blocks until the test lets it go, so the test decides when each run ends. Its
// reporter stays with the test, which reports from its own thread as a pipeline thread would, also
// after the run ended. One object per run.
class HeldPipeline final : public DropPipeline {
public:
    explicit HeldPipeline(QString title) : m_title(std::move(title)) {}

    kit::PipelineID id() const override { return kit::PipelineID::zip; }
    QString title() const override { return m_title; }
    QString symbol() const override { return QStringLiteral("doc"); }
    bool accepts(const QList<QUrl>&) const override { return true; }

    PipelineOutcome run(const QList<QUrl>&, const QString& folder,
                        const ProgressReporter& progress) const override {
        {
            // The reporter is stored before m_started is set, so a test that has seen waitStarted
            // succeed can call report at once.
            const std::lock_guard lock(m_mutex);
            m_progress = progress;
        }
        // A promise takes one value only, so a second run of the same object would throw here.
        m_started.set_value();
        // Blocks the pipeline's thread until end() is called. A run that is never ended would
        // never return.
        const Ending ending = m_endingFuture.get();
        if (const auto* failure = std::get_if<PipelineFailure>(&ending)) {
            return *failure;
        }
        if (const auto* thrown = std::get_if<Thrown>(&ending)) {
            throw std::runtime_error(thrown->what);
        }
        QList<QUrl> produced;
        for (const QString& name : std::get<QStringList>(ending)) {
            QString path = folder + QLatin1Char('/') + name;
            QString file = path;
            // "pages/" becomes the path "pages" and the file "pages/inside.txt". The slash is cut
            // so that the URL returned names the folder itself and its fileName() is "pages", not
            // empty.
            if (name.endsWith(QLatin1Char('/'))) {
                path.chop(1);
                file = path + QStringLiteral("/inside.txt");
            }
            // Creates the output folder too if it isn't there yet. An existing folder is fine, and
            // a failure here shows up when the file is opened.
            QDir().mkpath(QFileInfo(file).path());
            QFile out(file);
            if (!out.open(QIODevice::WriteOnly) || out.write("made") != 4) {
                return PipelineFailure{PipelineError::writeFailed(name, {})};
            }
            produced.push_back(QUrl::fromLocalFile(path));
        }
        return produced;
    }

    // Bounded, so a runner that never starts the pipeline fails the test instead of hanging it.
    // The future is shared and can be waited on more than once.
    bool waitStarted() const {
        return m_startedFuture.wait_for(std::chrono::seconds(15)) == std::future_status::ready;
    }

    // Needs a started run, since run() is what fills m_progress. The lock keeps this read apart
    // from that write, which happens on the pipeline's thread.
    void report(double fraction, const QString& detail) const {
        const std::lock_guard lock(m_mutex);
        m_progress(fraction, detail);
    }

    // Lets the run end; later calls do nothing.
    void end(Ending ending) {
        // Setting the promise twice would throw, and the fixture's destructor ends every run
        // again, including those a test has already ended. The flag is a plain bool because only
        // the test's thread uses it.
        if (!m_ended) {
            m_ended = true;
            m_ending.set_value(std::move(ending));
        }
    }

private:
    QString m_title;
    mutable std::mutex m_mutex;
    // Mutable, like the mutex and the promise, because run() is const in the interface but has to
    // leave its traces here.
    mutable ProgressReporter m_progress;
    mutable std::promise<void> m_started;
    // Taken once at construction, as a promise hands out its future only once. It must stay
    // declared after m_started, which it is initialized from; the same goes for the pair below.
    std::shared_future<void> m_startedFuture = m_started.get_future().share();
    std::promise<Ending> m_ending;
    std::shared_future<Ending> m_endingFuture = m_ending.get_future().share();
    bool m_ended = false;
};

// Writes one output per input; the second waits, as a long decoding would, until its run is given up
// (at most 20 s, so that a runner that never gives it up fails the test rather than hangs it).
class StoppablePipeline final : public DropPipeline {
public:
    kit::PipelineID id() const override { return kit::PipelineID::convertFormat; }
    QString title() const override { return QStringLiteral("To PDF"); }
    QString symbol() const override { return QStringLiteral("doc"); }
    bool accepts(const QList<QUrl>&) const override { return true; }

    PipelineOutcome run(const QList<QUrl>& urls, const QString& folder,
                        const ProgressReporter& progress) const override {
        // With two inputs, index 0 ends as a finished output while index 1 is still a partial
        // file, so a stop at that moment has both kinds to remove.
        return PipelineSupport::runEachInput(urls, progress, [&](const QString&, qsizetype index) {
            return PipelineSupport::writeOutput(
                folder, QStringLiteral("page"), QStringLiteral("pdf"),
                [&](const QString& temporary, const QString&) -> std::optional<PipelineFailure> {
                    QFile partial(temporary);
                    if (!partial.open(QIODevice::WriteOnly) || partial.write("%PDF-") != 5) {
                        return PipelineError::writeFailed(temporary, {});
                    }
                    // Pushes the bytes out of the QFile buffer, so the partial file has content on
                    // disk while the run waits.
                    partial.flush();
                    if (index == 0) {
                        return std::nullopt;
                    }
                    // Reached by the second input only. The promise can be set once, so a later
                    // run of the same object must be given up before it gets here.
                    m_waiting.set_value();
                    // Longer than the 15 s the test waits for this point, so the run is still
                    // waiting when the test calls stop.
                    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                    while (!progress.stopped() && std::chrono::steady_clock::now() < end) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    }
                    // Checked again because the loop also ends at the deadline. In that case the
                    // output counts as written, stays in the folder and makes the test's check
                    // fail.
                    return progress.stopped() ? std::optional(PipelineSupport::stoppedFailure())
                                              : std::nullopt;
                });
        });
    }

    bool waitForSecondInput() const {
        return m_waitingFuture.wait_for(std::chrono::seconds(15)) == std::future_status::ready;
    }

private:
    mutable std::promise<void> m_waiting;
    std::shared_future<void> m_waitingFuture = m_waiting.get_future().share();
};

// Turns a state into one line of text, so the scenarios can list states as strings: half done on
// a.png is "running Zip 0.5 'a.png'". The visitors must all return std::string, which is why the
// idle one builds it explicitly.
std::string describe(const PipelineRunState& state) {
    return std::visit(
        kit::Overloaded{
            [](const PipelineRunState::Running& running) {
                return "running " + running.title.toStdString() + " " +
                       QString::number(running.fraction).toStdString() + " '" + running.detail.toStdString() +
                       "'";
            },
            [](const PipelineRunState::Finished& finished) {
                return "finished " + finished.result.summary().toStdString();
            },
            [](const PipelineRunState::Failed& failed) { return "failed " + failed.message.toStdString(); },
            [](const PipelineRunState::Idle&) { return std::string("idle"); },
        },
        state.value);
}

std::string describe(const std::optional<PipelineResult>& result) {
    return result ? result->summary().toStdString() : "-";
}

// A runner over a temporary output folder, recording every state and undoable it announces.
struct Fixture {
    QTemporaryDir dir;
    kit::ManualClock clock;
    // The runner refers to this scheduler, so it is declared first and destroyed after the runner.
    platform::ManualScheduler scheduler{clock};
    std::unique_ptr<PipelineRunner> runner =
        std::make_unique<PipelineRunner>(PipelineRegistry({}), scheduler);
    // By title, and shared with the runner, so a test can still report on a run that has ended.
    // Starting the same title again replaces the entry; the earlier run must have ended by then,
    // or nothing could end it any more.
    std::map<QString, std::shared_ptr<HeldPipeline>> runs;
    std::vector<std::string> shown;
    std::vector<std::string> offered;
    // The produced files each onFinish call was given.
    std::vector<QList<QUrl>> delivered;
    // Counts each announced state other than running, idle included. end() compares it before and
    // after rather than reading its value.
    int endsShown = 0;

    Fixture() {
        // The state is read inside the handler, so what gets recorded is the value at the moment
        // of the signal, not a later one.
        QObject::connect(runner.get(), &PipelineRunner::stateChanged, [this] {
            shown.push_back(describe(runner->state()));
            if (!std::holds_alternative<PipelineRunState::Running>(runner->state().value)) {
                ++endsShown;
            }
        });
        QObject::connect(runner.get(), &PipelineRunner::undoableChanged,
                         [this] { offered.push_back(describe(runner->undoable())); });
    }

    ~Fixture() {
        // A held run would keep the runner's destructor waiting.
        for (auto& [title, run] : runs) {
            run->end(QStringList{});
        }
    }

    QString output() const { return dir.filePath(QStringLiteral("Pipelines")); }

    // Starts a held run and returns once it is under way on its own thread. The input file is
    // never created, since HeldPipeline doesn't look at its inputs.
    HeldPipeline& start(const QString& title, int inputs = 1) {
        auto pipeline = std::make_shared<HeldPipeline>(title);
        runs[title] = pipeline;
        const QList<QUrl> urls(inputs, QUrl::fromLocalFile(dir.filePath(QStringLiteral("input.png"))));
        runner->run(pipeline, urls, output(),
                    [this](const QList<QUrl>& produced) { delivered.push_back(produced); });
        // EXPECT rather than ASSERT, because the fatal form can't be used in a function that
        // returns a value.
        EXPECT_TRUE(pipeline->waitStarted()) << title.toStdString() << " never started";
        return *pipeline;
    }

    // Lets a held run end and waits until the runner shows how.
    void end(const QString& title, Ending ending) {
        // Taken before the run is let go, so that endings already shown by earlier runs don't
        // satisfy the wait.
        const int before = endsShown;
        runs.at(title)->end(std::move(ending));
        EXPECT_TRUE(test::waitUntil([&] { return endsShown > before; }))
            << title.toStdString() << " never ended";
    }

    // Runs everything posted to the main thread so far: work that crossed over arrives in order.
    void drain() {
        bool reached = false;
        // Queued calls to one receiver arrive in the order they were posted. Once this marker has
        // run, what was posted before it has run too, so a test can also conclude that nothing was
        // announced.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&reached] { reached = true; }, Qt::QueuedConnection);
        EXPECT_TRUE(test::waitUntil([&] { return reached; }));
    }
};

using Action = std::function<void(Fixture&)>;

// These functions only build the step; nothing happens until the timeline test calls it with its
// fixture. They capture copies because the scenarios are static and the arguments are gone by
// then.
Action start(QString title) {
    return [title](Fixture& f) { f.start(title); };
}
Action finish(QString title, QStringList names) {
    return [title, names](Fixture& f) { f.end(title, names); };
}
Action fail(QString title, PipelineFailure failure) {
    return [title, failure](Fixture& f) { f.end(title, failure); };
}
// Unlike fail, which returns a failure, this leaves run() by an exception; both have to end up as
// a failed state.
Action throwIn(QString title, std::string what) {
    return [title, what](Fixture& f) { f.end(title, Thrown{what}); };
}
Action report(QString title, double fraction, QString detail) {
    return [title, fraction, detail](Fixture& f) {
        // Uses at() so that a title that was never started throws instead of adding an empty
        // entry. The drain then lets the report cross over, or proves that it was ignored.
        f.runs.at(title)->report(fraction, detail);
        f.drain();
    };
}
Action advance(kit::TimeInterval seconds) {
    // Moves the manual clock, which also runs the work that has come due, such as the clear.
    return [seconds](Fixture& f) { f.scheduler.advance(seconds); };
}
// Undoes and checks the names of the entries it gives back, in order.
Action undo(QStringList names) {
    return [names](Fixture& f) {
        QStringList given;
        for (const QUrl& url : f.runner->undo()) {
            given.push_back(url.fileName());
        }
        EXPECT_EQ(given, names);
    };
}

// One step: the action, then every state and every undoable (its summary, "-" when absent) the runner
// announced during it, in order.
struct Step {
    const char* what;
    Action action;
    // Compared exactly, so an empty list is a check as well: the step must announce nothing.
    std::vector<std::string> shown;
    std::vector<std::string> offered;
};

// The steps share one fixture and build on each other, so moving or removing one changes what the
// later ones should expect.
struct Scenario {
    const char* name;
    std::vector<Step> steps;
};

// GoogleTest finds this by the argument's type, so it has to stay in Scenario's namespace. Without
// it a failing case would be printed as raw bytes.
void PrintTo(const Scenario& scenario, std::ostream* os) {
    *os << scenario.name;
}

// Both constants stay above the table: its steps copy them while it is being initialized, and
// statics in one file are initialized in order of declaration.
const PipelineFailure unreadable = PipelineError::readFailed(QStringLiteral("x.heic"));
const PipelineFailure diskFull = std::make_error_code(std::errc::no_space_on_device);

// The clear comes 6 s after the end of a run, and a new start calls off the one pending. In the
// second scenario the first run ends at 0 s, the second starts at 2 s, nothing happens at 6 s, the
// second ends at 36 s and clears at 42 s. In the last one the newer run ends at 0 s and the older
// at 3 s, so 8.9 s is still quiet and the clear comes at 9 s.
const Scenario scenarios[] = {
    {"a run left alone shows its result for 6 s, then rests with nothing to undo",
     {
         {"start", start("Zip"), {"running Zip 0 ''"}, {}},
         {"progress", report("Zip", 0.5, "a.png"), {"running Zip 0.5 'a.png'"}, {}},
         {"same progress again", report("Zip", 0.5, "a.png"), {}, {}},
         {"end", finish("Zip", {"a.zip"}), {"finished a.zip"}, {"a.zip"}},
         {"late progress", report("Zip", 0.9, "b.png"), {}, {}},
         {"just short of the clear", advance(5.999), {}, {}},
         {"clear", advance(0.001), {"idle"}, {"-"}},
         {"undo after the clear", undo({}), {}, {}},
         {"much later", advance(60), {}, {}},
     }},
    {"a second run 2 s after the first ended keeps the first undoable and its own state",
     {
         {"first", start("Zip"), {"running Zip 0 ''"}, {}},
         {"first ends", finish("Zip", {"a.zip"}), {"finished a.zip"}, {"a.zip"}},
         {"2 s", advance(2), {}, {}},
         {"second", start("Rename"), {"running Rename 0 ''"}, {}},
         {"when the first clear was due", advance(4), {}, {}},
         {"a long run", advance(30), {}, {}},
         {"second ends", finish("Rename", {"b1.png", "b2.png", "b3.png"}), {"finished 3 files"}, {"3 files"}},
         {"its own clear", advance(6), {"idle"}, {"-"}},
     }},
    {"a failed run keeps the earlier undoable until its own clear",
     {
         {"first", start("Compress"), {"running Compress 0 ''"}, {}},
         {"first ends", finish("Compress", {"a.jpg"}), {"finished a.jpg"}, {"a.jpg"}},
         {"second", start("Strip"), {"running Strip 0 ''"}, {}},
         {"second fails", fail("Strip", unreadable), {"failed Couldn't read x.heic"}, {}},
         {"just short of the clear", advance(5.9), {}, {}},
         {"clear", advance(0.1), {"idle"}, {"-"}},
     }},
    {"failures show the file system's text or what was thrown; a clear with nothing to undo changes only the "
     "state",
     {
         {"start", start("Zip"), {"running Zip 0 ''"}, {}},
         {"fails",
          fail("Zip", diskFull),
          {"failed " + std::make_error_code(std::errc::no_space_on_device).message()},
          {}},
         {"clear", advance(6), {"idle"}, {}},
         {"again", start("Zip"), {"running Zip 0 ''"}, {}},
         {"throws", throwIn("Zip", "out of memory"), {"failed out of memory"}, {}},
     }},
    {"undo takes back the last result at once, cancels the clear and has nothing left the second time",
     {
         {"start", start("Unzip"), {"running Unzip 0 ''"}, {}},
         {"end", finish("Unzip", {"pages/", "b.png"}), {"finished 2 files"}, {"2 files"}},
         {"undo", undo({"pages", "b.png"}), {"idle"}, {"-"}},
         {"second undo", undo({}), {}, {}},
         {"when the clear was due", advance(6), {}, {}},
     }},
    {"undo while another run is under way takes back the earlier result, and that run's progress no longer "
     "shows",
     {
         {"first", start("Zip"), {"running Zip 0 ''"}, {}},
         {"first ends", finish("Zip", {"a.zip"}), {"finished a.zip"}, {"a.zip"}},
         {"second", start("Unzip"), {"running Unzip 0 ''"}, {}},
         {"undo", undo({"a.zip"}), {"idle"}, {"-"}},
         {"second's progress", report("Unzip", 0.5, "half"), {}, {}},
         {"second ends", finish("Unzip", {"c.unzipped/"}), {"finished c.unzipped"}, {"c.unzipped"}},
     }},
    {"only the run started last shows progress; the one that ends last decides what is shown",
     {
         {"older", start("Zip"), {"running Zip 0 ''"}, {}},
         {"older's progress", report("Zip", 0.4, "a"), {"running Zip 0.4 'a'"}, {}},
         {"newer", start("Rename"), {"running Rename 0 ''"}, {}},
         {"older's progress", report("Zip", 0.8, "b"), {}, {}},
         {"newer's progress", report("Rename", 0.5, "c"), {"running Rename 0.5 'c'"}, {}},
         {"newer ends", finish("Rename", {"c.png"}), {"finished c.png"}, {"c.png"}},
         {"3 s", advance(3), {}, {}},
         {"older's late progress", report("Zip", 0.9, "d"), {}, {}},
         {"older ends", finish("Zip", {"a.zip"}), {"finished a.zip"}, {"a.zip"}},
         {"when the newer's clear was due", advance(5.9), {}, {}},
         {"the older's clear", advance(0.1), {"idle"}, {"-"}},
     }},
};

class PipelineRunnerTimeline : public ::testing::TestWithParam<Scenario> {};

TEST_P(PipelineRunnerTimeline, AnnouncesEachChangeOnce) {
    Fixture f;
    ASSERT_TRUE(f.dir.isValid());
    for (const Step& step : GetParam().steps) {
        SCOPED_TRACE(step.what);
        // Emptied before each step, so that the lists hold only what this step caused.
        f.shown.clear();
        f.offered.clear();
        step.action(f);
        EXPECT_EQ(f.shown, step.shown);
        EXPECT_EQ(f.offered, step.offered);
        // The getter must agree with the last thing announced. A silent step has nothing to
        // compare with.
        if (!step.shown.empty()) {
            EXPECT_EQ(describe(f.runner->state()), step.shown.back());
        }
        if (!step.offered.empty()) {
            EXPECT_EQ(describe(f.runner->undoable()), step.offered.back());
        }
    }
}

// Each scenario becomes a test of its own with a new fixture.
INSTANTIATE_TEST_SUITE_P(Scenarios, PipelineRunnerTimeline, ::testing::ValuesIn(scenarios));

TEST(PipelineRunnerTest, ResultNamesThePipelineItsInputsAndOutputsAndReachesTheCallbackOnceShown) {
    Fixture f;
    auto pipeline = std::make_shared<HeldPipeline>(QStringLiteral("Zip"));
    // Entered by hand because this test passes its own callback instead of using start(). Without
    // the entry, end() would not find the run and the fixture could not release it.
    f.runs[pipeline->title()] = pipeline;
    const QList<QUrl> inputs{QUrl::fromLocalFile(f.dir.filePath(QStringLiteral("a.png"))),
                             QUrl::fromLocalFile(f.dir.filePath(QStringLiteral("b.png")))};
    std::vector<std::string> stateAtCallback;
    f.runner->run(pipeline, inputs, f.output(), [&](const QList<QUrl>& produced) {
        stateAtCallback.push_back(describe(f.runner->state()));
        f.delivered.push_back(produced);
    });
    ASSERT_TRUE(pipeline->waitStarted());
    f.end(QStringLiteral("Zip"), QStringList{QStringLiteral("z.zip"), QStringLiteral("y.zip")});

    // In the order the pipeline returned them, z before y: the runner must not sort.
    const QList<QUrl> produced{QUrl::fromLocalFile(f.output() + QStringLiteral("/z.zip")),
                               QUrl::fromLocalFile(f.output() + QStringLiteral("/y.zip"))};
    const PipelineResult expected{kit::PipelineID::zip, QStringLiteral("Zip"), produced, 2};
    EXPECT_EQ(f.runner->undoable(), expected);
    EXPECT_EQ(f.runner->state(), PipelineRunState{PipelineRunState::Finished{expected}});
    // One entry proves a single call, and its text proves that the finished state was already set
    // when the callback ran.
    EXPECT_EQ(stateAtCallback, std::vector<std::string>{"finished 2 files"});
    EXPECT_EQ(f.delivered, std::vector<QList<QUrl>>{produced});
}

TEST(PipelineRunnerTest, FailedRunNeverReachesTheCallback) {
    Fixture f;
    f.start(QStringLiteral("Zip"));
    f.end(QStringLiteral("Zip"), unreadable);
    // Gives a callback that was wrongly queued the chance to arrive before the check.
    f.drain();
    EXPECT_TRUE(f.delivered.empty());
}

TEST(PipelineRunnerTest, SummaryNamesTheOneEntryCountsSeveralAndFallsBackToTheTitle) {
    const struct {
        QStringList produced;
        QString summary;
    } rows[] = {
        {{QStringLiteral("file:///out/x.png")}, QStringLiteral("x.png")},
        {{QStringLiteral("file:///out/x.unzipped/")}, QStringLiteral("x.unzipped")},
        {{QStringLiteral("file:///out/a"), QStringLiteral("file:///out/b"), QStringLiteral("file:///out/c")},
         QStringLiteral("3 files")},
        {{}, QStringLiteral("Copy path")},
    };
    for (const auto& row : rows) {
        // Only the produced list varies; id and title stay the same, so the last row can show the
        // title as the fallback when nothing was produced.
        PipelineResult result{kit::PipelineID::copyPaths, QStringLiteral("Copy path"), {}, 1};
        for (const QString& url : row.produced) {
            // Parsed from text to keep the trailing slash of "x.unzipped/". QUrl::fileName() is
            // empty for such a URL, yet the summary has to name the folder.
            result.produced.push_back(QUrl(url));
        }
        EXPECT_EQ(result.summary(), row.summary) << row.produced.join(' ').toStdString();
    }
}

TEST(PipelineRunnerTest, UndoDeletesEveryFileAndFolderTheRunWroteAndNothingElse) {
    Fixture f;
    f.start(QStringLiteral("Unzip"));
    f.end(QStringLiteral("Unzip"),
          QStringList{QStringLiteral("gone.png"), QStringLiteral("pages/"), QStringLiteral("last.png")});
    // Put into the same folder after the run ended, so it is no part of the result; undo has to go
    // by the produced list and not empty the folder.
    const QString kept = f.output() + QStringLiteral("/kept.png");
    ASSERT_TRUE(QFile(kept).open(QIODevice::WriteOnly));
    // One entry already removed by the user: the deletions after it still happen.
    ASSERT_TRUE(QFile::remove(f.output() + QStringLiteral("/gone.png")));

    const QList<QUrl> undone = f.runner->undo();
    // The checks below look at the disk, so the deletions have to be through first.
    f.runner->waitForWork();

    // Still three: undo reports every entry of the result, also the one that was already gone.
    ASSERT_EQ(undone.size(), 3);
    for (const QUrl& url : undone) {
        EXPECT_FALSE(QFileInfo::exists(url.toLocalFile())) << url.toLocalFile().toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(kept));
    // No timer is left, so undo has cancelled the clear that the finished run had scheduled.
    EXPECT_EQ(f.scheduler.activeCount(), 0u);
}

TEST(PipelineRunnerTest, LanesAreTheRegistrysChoice) {
    // Accepts everything and is never run here, so the lanes depend only on the registry and the
    // enabled list. The fixture isn't used because its registry is empty.
    auto zip = std::make_shared<HeldPipeline>(QStringLiteral("Zip"));
    kit::ManualClock clock;
    platform::ManualScheduler scheduler(clock);
    const PipelineRunner runner(PipelineRegistry({zip}), scheduler);
    const QList<QUrl> dragged{QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))};

    // Handles compare by pointer, so this also checks that an action without a configured() of its
    // own is offered as the same object, not a copy.
    EXPECT_EQ(runner.lanes(dragged, std::nullopt, {}), std::vector<PipelineHandle>{zip});
    EXPECT_EQ(runner.lanes(dragged, std::vector{kit::PipelineID::zip, kit::PipelineID::zip}, {}),
              (std::vector<PipelineHandle>{zip, zip}));
    EXPECT_TRUE(runner.lanes(dragged, std::vector{kit::PipelineID::rename}, {}).empty());
}

TEST(PipelineRunnerTest, DestroyedWhileRunsAreUnderWayDropsTheirResultsAndItsClear) {
    Fixture f;
    f.start(QStringLiteral("Zip"));
    f.end(QStringLiteral("Zip"), QStringList{QStringLiteral("a.zip")});
    HeldPipeline& unfinished = f.start(QStringLiteral("Rename"));
    // Clears what the setup announced, so that anything found at the end must come from after this
    // point.
    f.delivered.clear();
    f.shown.clear();

    unfinished.report(0.5, QStringLiteral("half"));
    // Ended before the reset, because the runner's destructor waits for runs under way. Its result
    // and the progress above are at most queued now, as no events are processed in between.
    unfinished.end(QStringList{QStringLiteral("b.png")});
    f.runner.reset();
    // The runner is gone but the reporter is still held by the pipeline, which f.runs keeps alive;
    // the call must do nothing.
    unfinished.report(0.9, QStringLiteral("after"));
    f.drain();
    // The first run's clear would come due here if it had outlived the runner.
    f.scheduler.advance(6);

    EXPECT_TRUE(f.delivered.empty());
    EXPECT_TRUE(f.shown.empty());
    EXPECT_EQ(f.scheduler.activeCount(), 0u);
}

TEST(PipelineRunnerTest, AStopGivesUpTheRunsUnderWayAndLeavesNothingTheyWrote) {
    Fixture f;
    auto pipeline = std::make_shared<StoppablePipeline>();
    const QList<QUrl> inputs(2, QUrl::fromLocalFile(f.dir.filePath(QStringLiteral("input.png"))));
    f.runner->run(pipeline, inputs, f.output(),
                  [&](const QList<QUrl>& produced) { f.delivered.push_back(produced); });
    ASSERT_TRUE(pipeline->waitForSecondInput());
    // Lists ordinary files only, so the partial output of the second input isn't counted. The
    // checks after the stop add hidden files to cover it as well.
    ASSERT_EQ(QDir(f.output()).entryList(QDir::Files).size(), 1) << "the first input's output is in";

    f.runner->stop();
    // Checked right after stop() without a drain: the cleanup must be complete when the call
    // returns.
    EXPECT_EQ(QDir(f.output()).entryList(QDir::Files | QDir::Hidden), QStringList{})
        << "neither the finished output nor the partial one stays";
    f.drain();
    EXPECT_TRUE(f.delivered.empty());
    EXPECT_EQ(f.runner->undoable(), std::nullopt);

    // A run that starts after the stop is given up at once.
    f.runner->run(pipeline, inputs, f.output());
    // No callback and no held ending to wait for, so this is what tells that the run is over
    // before the folder is checked.
    f.runner->waitForWork();
    EXPECT_EQ(QDir(f.output()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

} // namespace
