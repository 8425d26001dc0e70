/*
 * Runs the zip, unzip, rename and copy-path pipelines on paths in a temporary folder, with a fake
 * archiver and a fake clipboard. A run takes the input URLs, an output folder and a progress
 * reporter, and returns a variant: the list of URLs it produced, or a failure. The tests compare
 * that outcome with the progress log, with what the fakes were asked to do and with what the
 * output folder holds afterwards. The fixture supplies folder, fakes and log; the zip table makes
 * fresh ones per row, because its rows would otherwise take each other's names.
 */
#include "VumoServices/pipelines/FilePipelines.h"
#include "VumoPlatform/archives/fake/FakeArchiver.h"
#include "VumoPlatform/files/FileNames.h"
#include "VumoPlatform/pasteboard/fake/FakeClipboardWriter.h"

#include "PipelineTestSupport.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace file_pipelines_test {

using namespace vumo;
using platform::FakeArchiver;
using platform::FakeClipboardWriter;
using services::PipelineFailure;
using Entries = std::vector<test::ProgressLog::Entry>;
using Names = std::vector<std::string>;

namespace {

QUrl file(const QString& path) {
    return QUrl::fromLocalFile(path);
}

// Noon, local time, so the day is the same in every time zone the test may run in.
kit::Date localNoon(int year, int month, int day) {
    const QDateTime noon(QDate(year, month, day), QTime(12, 0), Qt::LocalTime);
    return kit::Date::fromSecondsSince1970(double(noon.toMSecsSinceEpoch()) / 1000.0);
}

// GoogleTest builds a new fixture for each test, so the folder, the fakes and the log start empty.
// Nothing here creates the output folder, so a test can tell from its existence whether a run
// wrote anything.
class FilePipelinesTest : public ::testing::Test {
protected:
    QString in(const QString& name) const { return m_dir.filePath("in/" + name); }
    QString out() const { return m_dir.filePath("out"); }
    // Input files that exist, each holding its own name.
    QList<QUrl> inputs(const QStringList& names) {
        QList<QUrl> urls;
        for (const QString& name : names) {
            // A name may hold folders: for "x/a.zip" the folder "in/x" has to be there before the
            // file can be written. mkpath also succeeds when it already is.
            QDir().mkpath(QFileInfo(in(name)).path());
            test::writeFile(in(name), name.toUtf8());
            urls.append(file(in(name)));
        }
        return urls;
    }

    QTemporaryDir m_dir;
    FakeArchiver m_archiver;
    FakeClipboardWriter m_clipboard;
    test::ProgressLog m_progress;
};

// The four pipelines share the fixture, so the checks after the loop hold for all of them: an
// empty input has to fail before a folder is made, progress is reported, or the archiver or
// clipboard is used.
TEST_F(FilePipelinesTest, NothingToWorkOnReportsAndWritesNothing) {
    const std::shared_ptr<services::DropPipeline> pipelines[] = {
        std::make_shared<services::ZipPipeline>(m_archiver),
        std::make_shared<services::UnzipPipeline>(m_archiver),
        std::make_shared<services::RenamePipeline>("{name}-{n}"),
        std::make_shared<services::CopyPathsPipeline>(m_clipboard),
    };
    for (const auto& pipeline : pipelines) {
        EXPECT_FALSE(pipeline->accepts({})) << pipeline->title().toStdString();
        EXPECT_EQ(test::failureOf(pipeline->run({}, out(), m_progress.reporter())), "Nothing to work on");
    }
    EXPECT_TRUE(m_progress.entries().empty());
    EXPECT_FALSE(QFileInfo::exists(out()));
    EXPECT_TRUE(m_archiver.zips().empty());
    EXPECT_TRUE(m_clipboard.texts.empty());
}

TEST_F(FilePipelinesTest, TitlesSymbolsAndAcceptedFiles) {
    // Nothing is created under /p, so the answers have to come from the URLs. Neither name ends in
    // .zip, which is why the unzip row alone expects a refusal.
    const QList<QUrl> anything{file("/p/notes.txt"), file("/p/Photos")};
    const struct {
        std::shared_ptr<services::DropPipeline> pipeline;
        kit::PipelineID id;
        const char* title;
        const char* symbol;
        bool acceptsAnything;
    } rows[] = {
        {std::make_shared<services::ZipPipeline>(m_archiver), kit::PipelineID::zip, "Zip", "doc.zipper",
         true},
        {std::make_shared<services::UnzipPipeline>(m_archiver), kit::PipelineID::unzip, "Unzip",
         "arrow.up.bin", false},
        {std::make_shared<services::RenamePipeline>("{n}"), kit::PipelineID::rename, "Rename", "textformat",
         true},
        {std::make_shared<services::CopyPathsPipeline>(m_clipboard), kit::PipelineID::copyPaths, "Copy path",
         "doc.on.clipboard", true},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.pipeline->id(), row.id);
        EXPECT_EQ(row.pipeline->titleFor(anything).toStdString(), row.title);
        EXPECT_EQ(row.pipeline->symbolFor(anything).toStdString(), row.symbol);
        EXPECT_EQ(row.pipeline->accepts(anything), row.acceptsAnything) << row.title;
    }
}

// One input gives the archive its own base name, several give "Archive", and a name already taken
// gets a number: with Archive.zip in the folder the result is Archive-1.zip.
TEST_F(FilePipelinesTest, ZipPacksEveryInputUnderANameOfItsOwn) {
    const struct {
        const char* name;
        QStringList inputs;
        QStringList existing;
        const char* archive;
        // Names expected inside the archive, in input order. In the last row y/notes.txt becomes
        // notes-1.txt, so x/notes-1.txt finds its own name taken and becomes notes-1-1.txt;
        // z/notes.txt then finds both notes.txt and notes-1.txt taken and becomes notes-2.txt.
        // Without an extension the number simply goes at the end, as in README-1.
        Names members;
    } rows[] = {
        {"one file", {"report.pdf"}, {}, "report.zip", {"report.pdf"}},
        {"a folder", {"Photos/"}, {}, "Photos.zip", {"Photos"}},
        {"several", {"a.txt", "b.png", "c"}, {}, "Archive.zip", {"a.txt", "b.png", "c"}},
        {"archive taken", {"a.txt", "b.txt"}, {"Archive.zip"}, "Archive-1.zip", {"a.txt", "b.txt"}},
        // Same names from different folders would unpack over each other.
        {"repeated names",
         {"x/notes.txt", "y/notes.txt", "x/notes-1.txt", "z/notes.txt", "x/README", "y/README", "y/Photos/",
          "z/Photos"},
         {},
         "Archive.zip",
         {"notes.txt", "notes-1.txt", "notes-1-1.txt", "notes-2.txt", "README", "README-1", "Photos",
          "Photos-1"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A folder per row, because an Archive.zip left by one row would push the next to
        // Archive-1.zip.
        QTemporaryDir dir;
        FakeArchiver archiver;
        test::ProgressLog log;
        QList<QUrl> urls;
        QStringList paths;
        for (const QString& input : row.inputs) {
            const QString path = dir.filePath("in/" + input);
            // A trailing slash marks a folder, which is created itself; for a file just its parent
            // is made. The input files are never written, so this test covers the names and paths
            // handed to the archiver, not the reading of them.
            QDir().mkpath(input.endsWith('/') ? path : QFileInfo(path).path());
            urls.append(file(path)); // a folder's URL keeps its trailing slash
            // The archiver is expected to get paths without the trailing slash: "in/Photos/" in
            // the URL arrives as "in/Photos".
            paths.append(QDir::cleanPath(path));
        }
        const QString folder = dir.filePath("out");
        for (const QString& name : row.existing) {
            QDir().mkpath(folder);
            test::writeFile(folder + "/" + name, "theirs");
        }

        const auto outcome = services::ZipPipeline(archiver).run(urls, folder, log.reporter());

        EXPECT_EQ(test::namesOf(outcome), Names{row.archive}) << test::failureOf(outcome);
        EXPECT_EQ(log.entries(), (Entries{{0.1, "Compressing"}, {1.0, "Done"}}));
        const auto zips = archiver.zips();
        ASSERT_EQ(zips.size(), 1u);
        Names members;
        QStringList memberPaths;
        for (const auto& member : zips.front().members) {
            members.push_back(member.name.toStdString());
            memberPaths.append(member.path);
        }
        EXPECT_EQ(members, row.members);
        // Numbering changes the name inside the archive alone; the path still leads to the
        // original file.
        EXPECT_EQ(memberPaths, paths);
        EXPECT_EQ(test::contentsOf(folder + "/" + row.archive), "PK");
        // The archive that held the name first keeps its contents.
        for (const QString& name : row.existing) {
            EXPECT_EQ(test::contentsOf(folder + "/" + name), "theirs");
        }
    }
}

// The archiver's text reaches the user unchanged. The log stops at 0.1, since "Done" belongs to a
// run that succeeded, and the output folder holds no partial archive.
TEST_F(FilePipelinesTest, AFailedZipEndsWithTheArchiversMessageAndLeavesNoArchive) {
    m_archiver.zipFailure = "Couldn't read b.txt: Permission denied";
    const auto outcome =
        services::ZipPipeline(m_archiver).run(inputs({"a.txt", "b.txt"}), out(), m_progress.reporter());
    EXPECT_EQ(test::failureOf(outcome), "Couldn't read b.txt: Permission denied");
    EXPECT_EQ(test::entriesOf(out()), Names{});
    EXPECT_EQ(m_progress.entries(), (Entries{{0.1, "Compressing"}}));
}

// One file of another kind is enough to refuse the whole drag. The extension is matched in any
// case, must be the last one, and needs a name before it, so "a.Zip" passes while "a.zip.txt" and
// ".zip" do not.
TEST_F(FilePipelinesTest, UnzipIsOfferedForZipArchivesOnly) {
    const struct {
        QStringList names;
        bool accepted;
    } rows[] = {
        {{"a.zip", "B.ZIP"}, true}, {{"a.zip", "notes.txt"}, false},
        {{"a.Zip"}, true},          {{"a.zip.txt"}, false},
        {{"zip"}, false},           {{".zip"}, false},
        {{"a.zipx"}, false},        {{}, false},
    };
    for (const auto& row : rows) {
        QList<QUrl> urls;
        for (const QString& name : row.names) {
            urls.append(file("/p/" + name));
        }
        EXPECT_EQ(services::UnzipPipeline(m_archiver).accepts(urls), row.accepted)
            << row.names.join(",").toStdString();
    }
}

TEST_F(FilePipelinesTest, EachArchiveUnpacksIntoAFolderOfItsOwn) {
    // Takes the first choice of name, so a.zip has to unpack into a-1.unzipped, and the second
    // a.zip, from folder x, into a-2.unzipped.
    QDir().mkpath(out() + "/a.unzipped");
    const auto outcome = services::UnzipPipeline(m_archiver)
                             .run(inputs({"a.zip", "b.ZIP", "x/a.zip"}), out(), m_progress.reporter());
    EXPECT_EQ(test::namesOf(outcome), (Names{"a-1.unzipped", "b.unzipped", "a-2.unzipped"}))
        << test::failureOf(outcome);
    // Progress is the number of archives finished divided by the total, reported before each
    // archive is unpacked: 0/3, 1/3, 2/3. The label is the file name without its folder, so
    // x/a.zip shows as "a.zip".
    EXPECT_EQ(m_progress.entries(),
              (Entries{{0.0, "a.zip"}, {1.0 / 3, "b.ZIP"}, {2.0 / 3, "a.zip"}, {1.0, "Done"}}));
    const auto unzips = m_archiver.unzips();
    ASSERT_EQ(unzips.size(), 3u);
    EXPECT_EQ(unzips[1].archive, in("b.ZIP"));
    EXPECT_EQ(unzips[1].folder, out() + "/b.unzipped");
    EXPECT_EQ(test::entriesOf(out() + "/a-2.unzipped"), Names{"contents"});
    // The folder that was there before stays empty: nothing is unpacked into a folder the run did
    // not make.
    EXPECT_EQ(test::entriesOf(out() + "/a.unzipped"), Names{});
}

TEST_F(FilePipelinesTest, AFailedUnzipKeepsWhatItMade) {
    m_archiver.unzipFailureByName["b.zip"] = "bad archive";
    const auto outcome = services::UnzipPipeline(m_archiver)
                             .run(inputs({"a.zip", "b.zip", "c.zip"}), out(), m_progress.reporter());
    EXPECT_EQ(test::failureOf(outcome), "bad archive");
    EXPECT_EQ(test::entriesOf(out()), (Names{"a.unzipped", "b.unzipped"}));
    EXPECT_EQ(m_archiver.unzips().size(), 2u);
}

TEST_F(FilePipelinesTest, AnUnzipFolderThatCannotBeMadeEndsTheRun) {
    test::writeFile(out()); // a file where the output folder should be
    const auto outcome =
        services::UnzipPipeline(m_archiver).run(inputs({"a.zip"}), out(), m_progress.reporter());
    // Two variants are nested here: the outcome holds files or a failure, and the failure holds
    // one of several kinds. get_if gives null for the wrong kind, so the pointer is asserted
    // before it is dereferenced. A folder that cannot be made is reported as the system's error
    // code, and the archiver is never reached.
    const auto* failure = std::get_if<PipelineFailure>(&outcome);
    ASSERT_TRUE(failure);
    EXPECT_TRUE(std::holds_alternative<std::error_code>(*failure)) << test::failureOf(outcome);
    EXPECT_TRUE(m_archiver.unzips().empty());
}

TEST(RenamePipeline, NamesFollowThePatternLiterally) {
    const kit::Date march5 = localNoon(2025, 3, 5);
    const struct {
        const char* pattern;
        const char* path;
        // Counted from zero, while {n} counts from one: index 9 turns "{n}{n} {ext}" into "1010 ",
        // with nothing after the space because README has no extension.
        int index;
        // The new name without its extension. {ext} is the last suffix alone, so x.tar.gz splits
        // into "x.tar" and "gz". Placeholders are case-sensitive, and an unknown or unclosed one
        // stays as typed. For "a{n}b.txt", {name} first gives "a{n}b-{n}", and {n} then fills both
        // places: "a1b-1".
        const char* expected;
    } rows[] = {
        {"{name}-{n}", "/p/trip.jpg", 0, "trip-1"},
        {"{name}-{n}", "/p/notes.txt", 1, "notes-2"},
        {"{date}_{n}", "/p/photo.jpg", 0, "2025-03-05_1"},
        // Each placeholder is replaced over the result of the one before.
        {"{name}-{n}", "/p/a{n}b.txt", 0, "a1b-1"},
        {"{name}", "/p/{date}.txt", 0, "2025-03-05"},
        {"{ext}-{NAME}-{name}-{N}", "/p/x.tar.gz", 4, "gz-{NAME}-x.tar-{N}"},
        {"{n}{n} {ext}", "/p/README", 9, "1010 "},
        {"{name", "/p/a.txt", 0, "{name"},
        {"plain", "/p/Photos/", 0, "plain"},
        {"{name}-{n}", "/p/Photos/", 2, "Photos-3"},
    };
    for (const auto& row : rows) {
        const services::RenamePipeline rename(row.pattern);
        EXPECT_EQ(rename.name(file(row.path), row.index, march5).toStdString(), row.expected)
            << row.pattern << " " << row.path;
    }
}

TEST(RenamePipeline, WithoutADateProviderTheDateIsToday) {
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    const services::RenamePipeline rename("{date}");
    EXPECT_EQ(rename.name(file("/p/a.txt"), 0, rename.dateProvider()), today);
}

TEST_F(FilePipelinesTest, RenameCopiesUnderNewNamesAndLeavesTheFilesAlone) {
    // Counts calls to the provider: one per run, not one per file, so the files of one run share
    // the same date even if midnight passes meanwhile.
    int datesAsked = 0;
    services::RenamePipeline rename("{date}_{name}-{n}", [&] {
        ++datesAsked;
        return localNoon(2025, 3, 5);
    });
    auto urls = inputs({"trip.jpg", "notes.txt", "README", "Photos/inside/deep.txt"});
    // Writing deep.txt created the Photos folder above it; the URL is now pointed at that folder,
    // so the run has to copy a whole tree.
    urls[3] = file(in("Photos"));
    const auto outcome = rename.run(urls, out(), m_progress.reporter());
    // The dot before the extension is added even when there is no extension, hence "README-3." and
    // "Photos-4.". {n} is the position in the run, not a count per name.
    const Names first{"2025-03-05_trip-1.jpg", "2025-03-05_notes-2.txt", "2025-03-05_README-3.",
                      "2025-03-05_Photos-4."};
    EXPECT_EQ(test::namesOf(outcome), first) << test::failureOf(outcome);
    EXPECT_EQ(
        m_progress.entries(),
        (Entries{{0.0, "trip.jpg"}, {0.25, "notes.txt"}, {0.5, "README"}, {0.75, "Photos"}, {1.0, "Done"}}));
    EXPECT_EQ(datesAsked, 1);
    EXPECT_EQ(test::contentsOf(out() + "/2025-03-05_notes-2.txt"), "notes.txt");
    EXPECT_EQ(test::contentsOf(out() + "/2025-03-05_Photos-4./inside/deep.txt"), "Photos/inside/deep.txt");
    EXPECT_EQ(test::entriesOf(m_dir.filePath("in")), (Names{"Photos", "README", "notes.txt", "trip.jpg"}));
    EXPECT_EQ(test::contentsOf(in("trip.jpg")), "trip.jpg");

    // Running again on the first file gives the same name, which is now taken, so the free-name
    // number follows the pattern's own: trip-1 becomes trip-1-1. An empty reporter is accepted.
    EXPECT_EQ(test::namesOf(rename.run(urls.mid(0, 1), out(), {})), Names{"2025-03-05_trip-1-1.jpg"});
    EXPECT_EQ(datesAsked, 2);
}

TEST_F(FilePipelinesTest, AFailedCopyEndsTheRunNamingTheFile) {
    auto urls = inputs({"a.txt", "c.txt"});
    // The missing file sits in the middle: a.txt is copied before it and stays, c.txt after it is
    // never reached.
    urls.insert(1, file(in("missing.txt")));
    const auto outcome = services::RenamePipeline("{name}-{n}").run(urls, out(), m_progress.reporter());
    ASSERT_TRUE(std::holds_alternative<PipelineFailure>(outcome));
    EXPECT_EQ(std::get<PipelineFailure>(outcome),
              PipelineFailure{services::PipelineError::readFailed(QStringLiteral("missing.txt"))});
    EXPECT_EQ(test::entriesOf(out()), Names{"a-1.txt"});
}

TEST_F(FilePipelinesTest, CopyPathsPutsOnePathALineOnTheClipboardFromTheMainThread) {
    // Spaces, an accent, a trailing slash and a quotation mark: paths go to the clipboard as plain
    // text, neither percent-encoded nor quoted, and with no newline after the last one.
    const QList<QUrl> urls{file("/home/me/my files/é.txt"), file("/home/me/Photos/"), file("/tmp/a\"b")};
    const std::string expected = "/home/me/my files/é.txt\n/home/me/Photos/\n/tmp/a\"b";
    services::CopyPathsPipeline copyPaths(m_clipboard);

    std::atomic_bool done = false;
    services::PipelineOutcome outcome;
    std::thread worker([&] {
        outcome = copyPaths.run(urls, out(), m_progress.reporter());
        done = true;
    });
    // The clipboard is written on the main thread, which is this one, so it has to go on handling
    // events while the worker runs. Joining at once would block the thread the write depends on.
    const bool finished = test::waitUntil([&] { return done.load() && !m_clipboard.texts.empty(); });
    // Comes before the assertion below: a failed ASSERT returns from the test, and destroying a
    // thread that was not joined ends the process. After the join, outcome can be read without a
    // lock.
    worker.join();
    ASSERT_TRUE(finished);

    ASSERT_TRUE(std::holds_alternative<QList<QUrl>>(outcome)) << test::failureOf(outcome);
    // Success with no files: the result is on the clipboard, and the output folder is not even
    // created.
    EXPECT_TRUE(std::get<QList<QUrl>>(outcome).isEmpty());
    ASSERT_EQ(m_clipboard.texts.size(), 1u);
    EXPECT_EQ(m_clipboard.texts.front().toStdString(), expected);
    EXPECT_EQ(m_clipboard.threads.front(), QCoreApplication::instance()->thread());
    EXPECT_EQ(m_progress.entries(), (Entries{{1.0, "Copied"}}));
    EXPECT_FALSE(QFileInfo::exists(out()));

    // Run on the main thread itself it writes at once rather than wait for itself.
    copyPaths.run(urls.mid(0, 1), out(), {});
    EXPECT_EQ(m_clipboard.texts.back().toStdString(), "/home/me/my files/é.txt");

    // A name that is not UTF-8 is copied as the system names it, not as a name with U+FFFD in it.
    copyPaths.run({QUrl::fromEncoded("file:///tmp/caf%E9.jpg")}, out(), {});
    EXPECT_EQ(platform::encodeFileName(m_clipboard.texts.back()), QByteArray("/tmp/caf\xe9.jpg"));
}

} // namespace

} // namespace file_pipelines_test
