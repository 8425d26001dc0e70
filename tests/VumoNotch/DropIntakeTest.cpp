/*
 * Follows dragged content from the drag's entry to the handlers that receive files. A collector
 * gathers the answers to promised files from worker threads and reports once, when all have
 * answered or a timeout passes. The intake decides whether a drag is taken and where the pointer
 * counts; it passes on file URLs, writes raw data to a scratch folder, or waits for promised
 * files. Time is moved by hand, while answers cross from real threads through the main event loop,
 * so tests settle or wait before they look.
 */
#include "VumoNotch/core/surface/DropIntake.h"
#include "VumoKit/fake/ManualClock.h"
#include "VumoNotch/core/surface/PromiseCollector.h"
#include "VumoPlatform/files/FileNames.h"
#include "VumoPlatform/pasteboard/PromisedFileFetcher.h"
#include "VumoPlatform/pasteboard/fake/FakePasteboard.h"
#include "VumoPlatform/runtime/fake/ManualScheduler.h"

#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace vumo;
using namespace vumo::app;

namespace {

// Delivers what workers have queued for the main thread; until then a finished collector has
// reported nothing.
void settle() {
    QCoreApplication::processEvents();
}

} // namespace

// Starts collectors with a timeout of 20 on the manual scheduler and keeps each report as a pair:
// entry n of `reports` belongs with entry n of `missing`.
struct PromiseCollectorTest : ::testing::Test {
    std::shared_ptr<PromiseCollector> start(const QStringList& promised) {
        return PromiseCollector::start(promised, 20, scheduler,
                                       [this](const QList<QUrl>& urls, const QStringList& undelivered) {
                                           reports.push_back(urls);
                                           missing.push_back(undelivered);
                                       });
    }

    kit::ManualClock clock;
    // Built on the clock, which must therefore be declared above it.
    platform::ManualScheduler scheduler{clock};
    std::vector<QList<QUrl>> reports;
    std::vector<QStringList> missing;
};

TEST_F(PromiseCollectorTest, ReportsOnceWithWhatArrivedWhenAllAnsweredOrTheTimeoutCame) {
    const QString a = QStringLiteral("/tmp/drop/a.png");
    const QString b = QStringLiteral("/tmp/drop/b.png");
    const QStringList promised{QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("c.png")};
    // `expected` is how many of the three names are promised, and an answer without a value is a
    // failure. In the second row three answers arrive but two are for promise 1, so just two of
    // three promises are settled and the timeout has to end it. The last row promises nothing, yet
    // one answer completes it.
    const struct {
        const char* what;
        int expected;
        // By promise; a promise's second answer counts for nothing.
        std::vector<std::pair<int, std::optional<QString>>> answers;
        bool needsTimeout;
        QList<QUrl> reported;
        QStringList undelivered;
    } rows[] = {
        {"one fails", 2, {{1, std::nullopt}, {0, a}}, false, {QUrl::fromLocalFile(a)}, {"b.png"}},
        {"one never answers",
         3,
         {{0, a}, {1, b}, {1, b}},
         true,
         {QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)},
         {"c.png"}},
        {"all fail", 2, {{0, std::nullopt}, {1, std::nullopt}}, false, {}, {"a.png", "b.png"}},
        {"none promised counts as one", 0, {{0, a}}, false, {QUrl::fromLocalFile(a)}, {}},
    };
    for (const auto& row : rows) {
        reports.clear();
        missing.clear();
        // Watches the collector without keeping it alive.
        std::weak_ptr<PromiseCollector> weak;
        {
            // The test's own pointer ends with this block, before the report is due. A collector
            // still waiting for its timeout must therefore be kept alive by something other than
            // its caller.
            const auto collector = start(promised.mid(0, row.expected));
            weak = collector;
            // The answers come from a worker, as a drag source's writes do.
            std::thread worker([&] {
                for (const auto& [index, answer] : row.answers) {
                    collector->deliver(index, answer);
                }
            });
            // All answers are in before the test goes on, so what follows depends on the event
            // loop and the manual clock, not on thread timing.
            worker.join();
        }
        settle();
        if (row.needsTimeout) {
            EXPECT_TRUE(reports.empty()) << row.what;
            // 19.9 is just short of the timeout, and the further 0.1 reaches 20.
            scheduler.advance(19.9);
            settle();
            EXPECT_TRUE(reports.empty()) << row.what;
            scheduler.advance(0.1);
            settle();
        }
        ASSERT_EQ(reports.size(), 1u) << row.what;
        EXPECT_EQ(reports.front(), row.reported) << row.what;
        EXPECT_EQ(missing.front(), row.undelivered) << row.what;

        // Nothing reports twice, and nothing keeps the collector once it reported.
        weak.lock() ? weak.lock()->deliver(2, a) : void();
        // Passes the timeout once more, so a timer left behind by an early finish would show up as
        // a second report.
        scheduler.advance(30);
        settle();
        EXPECT_EQ(reports.size(), 1u) << row.what;
        EXPECT_TRUE(weak.expired()) << row.what;
    }
}

namespace {

// Writes each promised file on a worker thread, or fails, or never answers and drops the callback.
struct ScriptedFetcher final : platform::PromisedFileFetcher {
    enum class Answer { write, fail, drop };

    // The nth request gets the nth scripted answer; with no script, files are written. A script
    // shorter than the requests makes at() throw. For `drop` the callback is destroyed on return,
    // so the caller hears nothing.
    void fetch(const platform::FilePromiseReceiver&, const QString& path, Done done) override {
        asked.push_back(path);
        const Answer answer = answers.empty() ? Answer::write : answers.at(asked.size() - 1);
        if (answer == Answer::drop) {
            return;
        }
        // The callback moves into the thread and is called from there, so the receiver must cope
        // with answers off the main thread.
        workers.emplace_back([path, answer, done = std::move(done)] {
            if (answer == Answer::fail) {
                done(std::nullopt);
                return;
            }
            QFile file(path);
            // 8 is the length of "promised"; a shorter write counts as a failure.
            done(file.open(QIODevice::WriteOnly) && file.write("promised") == 8 ? std::optional(path)
                                                                                : std::nullopt);
        });
    }
    // Destroying a thread that can still be joined ends the program, so each worker is waited for.
    ~ScriptedFetcher() override {
        for (auto& worker : workers) {
            worker.join();
        }
    }

    std::vector<Answer> answers;
    std::vector<QString> asked;
    std::vector<std::thread> workers;
};

} // namespace

struct DropIntakeTest : ::testing::Test {
    // Each handler adds a line to one journal, so a test can check the order of calls as well as
    // the calls themselves.
    DropIntakeTest() {
        NotchDragHandlers handlers;
        handlers.diagnostic = [this](const QString& line) {
            journal.push_back("diag " + line.toStdString());
        };
        handlers.entered = [this](const QList<QUrl>& urls) {
            journal.push_back("entered " + std::to_string(urls.size()));
        };
        handlers.exited = [this] { journal.push_back("exited"); };
        // Just x is noted, cut to a whole number.
        handlers.moved = [this](kit::Point p) { journal.push_back("moved " + std::to_string(int(p.x))); };
        // Keeps the release callback for the test to call later and answers at once with
        // `takesDrop`. The journal line comes before the answer, so what the intake does about a
        // refusal is noted after "drop".
        handlers.drop = [this](const QList<QUrl>& urls, kit::Point, std::function<void()> whenDone,
                               std::function<void(bool)> answer) {
            released = std::move(whenDone);
            dropped.push_back(urls);
            journal.push_back("drop");
            answer(takesDrop);
        };
        handlers.ended = [this] { journal.push_back("ended"); };
        // "alone" marks that no other file arrived with the missing ones.
        handlers.undelivered = [this](const QStringList& names, bool nothingElse) {
            journal.push_back("undelivered " + names.join(',').toStdString() + (nothingElse ? " alone" : ""));
        };
        handlers.unanswered = [this] { journal.push_back("unanswered"); };
        intake.setHandlers(handlers);
    }

    static std::shared_ptr<const platform::FilePromiseReceiver> promise(const QString& name) {
        return std::make_shared<platform::FakePromiseReceiver>(QStringList{name}, QStringList{});
    }

    // Drops the pasteboard on `target`; what the drop's end tells goes to `outcomes`.
    void drop(DropIntake& target, kit::Point point = {0, 0}) {
        target.performDrop(pasteboard, point, [this](bool taken) { outcomes.push_back(taken); });
    }

    kit::ManualClock clock;
    platform::ManualScheduler scheduler{clock};
    QTemporaryDir temporary;
    ScriptedFetcher fetcher;
    // Holds on to the scheduler and the fetcher, so both are declared above it.
    DropIntake intake{scheduler, temporary.path(), &fetcher};
    platform::FakePasteboard pasteboard;
    std::vector<std::string> journal;
    std::vector<QList<QUrl>> dropped;
    std::function<void()> released;
    std::vector<bool> outcomes;
    bool takesDrop = true;
};

TEST_F(DropIntakeTest, TheTraysOwnDragIsRefusedAtEveryStepButStillTraced) {
    // A usable file, so the refusals below come from the sourcing flag alone.
    pasteboard.urlList = {QUrl::fromLocalFile(temporary.filePath(QStringLiteral("x.txt")))};
    intake.setArmed(true);
    intake.setSourcingDrag(true);
    EXPECT_FALSE(intake.dragEntered(pasteboard));
    EXPECT_FALSE(intake.dragMoved({10, 10}));
    drop(intake, {10, 10});
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_FALSE(intake.isDragging());
    // The entry is traced although it is refused; the move and the drop leave no line.
    EXPECT_EQ(journal, (std::vector<std::string>{"diag draggingEntered sourcing=true armed=true"}));

    // The same pasteboard, still armed: lifting this one flag lets every step through.
    intake.setSourcingDrag(false);
    journal.clear();
    EXPECT_TRUE(intake.dragEntered(pasteboard));
    EXPECT_TRUE(intake.dragMoved({40, 3}));
    drop(intake, {40, 3});
    // `outcomes` is not cleared, so the earlier refusal stays in front.
    EXPECT_EQ(outcomes, (std::vector<bool>{false, true}));
    intake.dragEnded();
    EXPECT_EQ(journal, (std::vector<std::string>{"diag draggingEntered sourcing=false armed=true",
                                                 "entered 1", "moved 40", "drop", "ended"}));
    EXPECT_EQ(dropped, (std::vector<QList<QUrl>>{pasteboard.urlList}));
}

TEST_F(DropIntakeTest, OnlyTheNotchTakesThePointerExceptThatAnArmedOrOngoingDragLandsInTheDropArea) {
    const kit::Point overNotch{100, 5};
    const kit::Point belowNotch{100, 80};
    const kit::Point outside{100, 150};
    // Before the controller sets a rectangle, everything passes through.
    EXPECT_FALSE(intake.takesPointer(overNotch, true));

    // The notch covers x 50 to 150 and y 0 to 20, the drop area x 0 to 200 and y 0 to 120. So
    // (100, 5) lies in both, (100, 80) in the drop area alone, and (100, 150) in neither.
    intake.setInteractiveRect({{50, 0}, {100, 20}});
    intake.setDropRect({{0, 0}, {200, 120}});
    // At rest the notch takes the pointer just where a view is drawn, and the drop area takes
    // nothing. Armed, or with a drag inside, the drop area takes it even over no view.
    const struct {
        const char* what;
        bool armed;
        bool entered;
        kit::Point point;
        bool overView;
        bool takes;
    } rows[] = {
        {"a view of the notch", false, false, overNotch, true, true},
        {"the notch where nothing is drawn", false, false, overNotch, false, false},
        {"the drop area at rest", false, false, belowNotch, true, false},
        {"armed, the drop area", true, false, belowNotch, false, true},
        {"armed, beyond the drop area", true, false, outside, false, false},
        {"a drag in, the drop area", false, true, belowNotch, false, true},
    };
    pasteboard.urlList = {QUrl::fromLocalFile(QStringLiteral("/tmp/x"))};
    for (const auto& row : rows) {
        // Arming is set before the drag, because disarming forgets a drag and would undo the entry
        // in the last row.
        intake.setArmed(row.armed);
        if (row.entered) {
            intake.dragEntered(pasteboard);
        } else {
            // Clears any drag left by the row before.
            intake.dragExited();
        }
        EXPECT_EQ(intake.takesPointer(row.point, row.overView), row.takes) << row.what;
    }
    // Disarming forgets the drag that was in.
    intake.setArmed(true);
    intake.dragEntered(pasteboard);
    intake.setArmed(false);
    EXPECT_FALSE(intake.isDragging());
    EXPECT_FALSE(intake.takesPointer(belowNotch, false));
}

TEST_F(DropIntakeTest, RawPictureDataIsWrittenToAScratchFolderAndHandedOnBeforeTheDropReturns) {
    pasteboard.dataByType[QStringLiteral("image/png")] = QByteArray("\x89PNG picture");
    // The web address lends its last part as the file name; the content must be the picture bytes
    // from the pasteboard.
    pasteboard.urlList = {QUrl(QStringLiteral("https://example.org/cat.png"))};
    drop(intake);
    // Checked without settling: raw data needs no waiting, so the outcome is known when the drop
    // returns.
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    ASSERT_EQ(dropped.size(), 1u);
    ASSERT_EQ(dropped.front().size(), 1);
    const QString path = dropped.front().front().toLocalFile();
    EXPECT_TRUE(path.startsWith(temporary.filePath(QStringLiteral("VumoDrops/"))));
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("cat.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("\x89PNG picture"));
    EXPECT_FALSE(intake.isAwaitingPromisedFiles());
    // The scratch copy stays until the files are let go, and then its folder goes.
    ASSERT_TRUE(released);
    released();
    // Checks the folder around the file, not just the file.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).path()));

    // Not taken: the drag's end is told instead, the drop failed, and nothing is left behind.
    takesDrop = false;
    journal.clear();
    drop(intake);
    // The test does not send this "ended"; the intake does so itself because the files were not
    // taken.
    EXPECT_EQ(journal, (std::vector<std::string>{"drop", "ended"}));
    EXPECT_EQ(outcomes, (std::vector<bool>{true, false}));
    // Nobody called the release callback this time, so the intake must have removed the scratch
    // folder on the refusal.
    EXPECT_TRUE(QDir(temporary.filePath(QStringLiteral("VumoDrops")))
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                    .isEmpty());
}

TEST_F(DropIntakeTest, PromisedFilesArriveUnderCutNamesAndTheDropWaitsForThem) {
    // The first name tries to climb out of its folder. Cutting it to its last part keeps the file
    // inside: "../../outside.txt" becomes "outside.txt" in the scratch folder.
    pasteboard.promises = {promise(QStringLiteral("../../outside.txt")), promise(QStringLiteral("b.txt")),
                           promise(QStringLiteral("c.txt"))};
    fetcher.answers = {ScriptedFetcher::Answer::write, ScriptedFetcher::Answer::fail,
                       ScriptedFetcher::Answer::write};
    drop(intake);
    // The drop has returned, but its outcome is open until each promise has answered.
    EXPECT_TRUE(intake.isAwaitingPromisedFiles());
    EXPECT_TRUE(outcomes.empty());
    // The drag's end stays silent while the files are written.
    intake.dragEnded();
    EXPECT_TRUE(journal.empty());

    // All three requests were made during the drop itself, so their paths can be read at once.
    ASSERT_EQ(fetcher.asked.size(), 3u);
    const QString scratch = QFileInfo(fetcher.asked[0]).path();
    EXPECT_EQ(QFileInfo(scratch).path(), temporary.filePath(QStringLiteral("VumoDrops")));
    EXPECT_EQ(fetcher.asked[0], scratch + QStringLiteral("/outside.txt"));

    // The workers are real threads, so the test waits for them; the manual clock stands still, and
    // the three answers alone complete the drop.
    ASSERT_TRUE(test::waitUntil([&] { return !dropped.empty(); }));
    // In the order they arrived, which the sources decide.
    QStringList arrived;
    for (const QUrl& url : dropped.front()) {
        arrived.append(url.toLocalFile());
    }
    // Sorted because the two writers may finish in either order.
    arrived.sort();
    EXPECT_EQ(arrived,
              (QStringList{scratch + QStringLiteral("/c.txt"), scratch + QStringLiteral("/outside.txt")}));
    EXPECT_FALSE(intake.isAwaitingPromisedFiles());
    // The one its source failed to write is told of first.
    EXPECT_EQ(journal, (std::vector<std::string>{"undelivered b.txt", "drop"}));
    // The drop is over only once the files are in.
    EXPECT_EQ(outcomes, std::vector<bool>{true});
}

// The names of the files that never came end the drag, in place of its plain end.
TEST_F(DropIntakeTest, PromisesThatFailOrNeverAnswerEndTheDragWithoutADropNamingTheirFiles) {
    pasteboard.promises = {promise(QStringLiteral("a.txt")), promise(QStringLiteral("b.txt"))};
    fetcher.answers = {ScriptedFetcher::Answer::fail, ScriptedFetcher::Answer::drop};
    drop(intake);
    // The failure has surely arrived after this, so the silence checked below is due to the second
    // promise. The list is cleared because the fetcher's destructor would otherwise join the same
    // threads again, which throws.
    for (auto& worker : fetcher.workers) {
        worker.join();
    }
    fetcher.workers.clear();
    settle();
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(outcomes.empty());

    // The source that dropped its callback is covered by the timeout, and the drop failed.
    scheduler.advance(platform::PromisedFileFetcher::timeout);
    settle();
    EXPECT_TRUE(dropped.empty());
    EXPECT_EQ(journal, (std::vector<std::string>{"undelivered a.txt,b.txt alone"}));
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_FALSE(intake.isAwaitingPromisedFiles());
}

// A source hands over what it carries only when asked, off the main thread: until then the lanes
// follow the types it offers.
TEST_F(DropIntakeTest, ADragWhoseContentComesLaterShowsLanesForItsTypesAndThenForItsFiles) {
    platform::FakePasteboard offered;
    // Type names without any data, as a source shows them before it is asked for content.
    offered.offeredTypes = {QStringLiteral("text/uri-list"), QStringLiteral("text/plain")};
    std::vector<QList<QUrl>> lanesFor;
    // Replaces the fixture's handlers. Those left out stay empty, and calling an empty
    // std::function throws, so the steps below also rely on the intake skipping them.
    intake.setHandlers({.entered = [&](const QList<QUrl>& urls) { lanesFor.push_back(urls); },
                        .ended = [this] { journal.push_back("ended"); },
                        .unanswered = [this] { journal.push_back("unanswered"); }});
    pasteboard.urlList = {QUrl::fromLocalFile(QStringLiteral("/home/u/a.png")),
                          QUrl::fromLocalFile(QStringLiteral("/home/u/b.png"))};

    // The drag is accepted on its types alone, and the lanes get one placeholder file URL named
    // "Dropped" until the real ones come.
    EXPECT_TRUE(intake.dragEntered(offered));
    intake.dragContentArrived(pasteboard);
    intake.dragExited();
    // The drag has left, so these files must not open lanes again; the count stays at two.
    intake.dragContentArrived(pasteboard);
    ASSERT_EQ(lanesFor.size(), 2u) << "content that comes after the drag left changes nothing";
    EXPECT_EQ(lanesFor[0], QList<QUrl>{QUrl::fromLocalFile(temporary.filePath(QStringLiteral("Dropped")))});
    EXPECT_EQ(lanesFor[1], pasteboard.urlList);

    // Dropped, but the source never handed its files over: the drop is refused, and the handlers hear
    // why in place of its end.
    EXPECT_TRUE(intake.dragEntered(offered));
    // Ends the drag as well as refusing it: "unanswered" is noted and no "ended" follows.
    intake.dropUnanswered([this](bool taken) { outcomes.push_back(taken); });
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_FALSE(intake.isDragging());
    EXPECT_EQ(journal, std::vector<std::string>{"unanswered"});
}

TEST_F(DropIntakeTest, ADropWithNothingUsableIsRefusedAndTraced) {
    // Plain text is not among the things a drop can carry, so the pasteboard counts as empty.
    pasteboard.plainText = QStringLiteral("just words");
    drop(intake);
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_EQ(journal, (std::vector<std::string>{"diag drop carried no file, no promise and no data"}));
    EXPECT_FALSE(intake.isAwaitingPromisedFiles());

    // A temporary folder that cannot hold a scratch folder.
    QFile blocker(temporary.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    // Its temporary folder is an ordinary file, so no folder can be made inside it and the PDF
    // data has nowhere to go.
    DropIntake blocked(scheduler, blocker.fileName(), &fetcher);
    std::vector<QString> lines;
    blocked.setHandlers({.diagnostic = [&](const QString& line) { lines.push_back(line); }});
    pasteboard.dataByType[QStringLiteral("application/pdf")] = QByteArray("%PDF-1.4");
    drop(blocked);
    EXPECT_EQ(outcomes, (std::vector<bool>{false, false}));
    // Two lines: first the reason the scratch folder failed, then the usual refusal, since nothing
    // was left to hand on.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("drop scratch folder failed: ")))
        << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("drop carried no file, no promise and no data"));
}
