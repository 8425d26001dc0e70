/*
 * Checks the parts that file pipelines share: progress reports, error texts, drop options, output
 * naming and writing, and running outside tools. Most tests walk a table of inputs with expected
 * results and print the row's name or input when a check fails. Tests that touch the disk work in
 * a fresh temporary folder and look at what is really there afterwards, hidden entries included.
 * The naming test and the writing tests belong together: picking a free name reserves nothing, so
 * writing has to cope with a name that is taken in the meantime.
 */
#include "VumoServices/pipelines/PipelineSupport.h"
#include "VumoServices/pipelines/DropOptions.h"
#include "VumoServices/pipelines/PipelineError.h"
#include "VumoServices/pipelines/ProgressReporter.h"

#include "PipelineTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vumo;
using services::PipelineError;
using services::PipelineFailure;
namespace PipelineSupport = services::PipelineSupport;

namespace {

// NaN compares false with every number, so a plain lower and upper bound check would let it
// through; its row pins it to 0. The blanks around the detail show that no trimming takes place.
TEST(ProgressReporter, HoldsTheFractionToZeroThroughOneAndPassesTheDetailAsItIs) {
    const struct {
        double given;
        double reported;
    } rows[] = {
        {-0.5, 0.0},
        {1.7, 1.0},
        {std::numeric_limits<double>::quiet_NaN(), 0.0},
        {0.25, 0.25},
        {-std::numeric_limits<double>::infinity(), 0.0},
    };
    for (const auto& row : rows) {
        test::ProgressLog log;
        log.reporter()(row.given, " b.jpg ");
        // Comparing the whole log, not just its last entry, also proves that one call gives
        // exactly one report. Exact comparison of doubles works here because 0, 0.25 and 1 have
        // exact binary forms.
        const std::vector<test::ProgressLog::Entry> expected{{row.reported, " b.jpg "}};
        EXPECT_EQ(log.entries(), expected) << row.given;
    }
    // A default-made reporter has no receiver. Calling a bare empty std::function would throw
    // std::bad_function_call, so callers rely on the reporter to make this a no-op.
    services::ProgressReporter nobody;
    nobody(0.5, "nobody listens"); // must not throw
}

// An empty reason drops the colon along with the reason, as the two writeFailed rows show.
// toolFailed adds no words of its own, so its text has to be fit for the user already.
TEST(PipelineError, TextsAreTheUsersWordsExactly) {
    const struct {
        PipelineError error;
        const char* text;
    } rows[] = {
        {PipelineError::readFailed("a b.jpg"), "Couldn't read a b.jpg"},
        {PipelineError::writeFailed("photo-compressed.jpg", "No space left on device"),
         "Couldn't write photo-compressed.jpg: No space left on device"},
        {PipelineError::writeFailed("photo-compressed.jpg", {}), "Couldn't write photo-compressed.jpg"},
        {PipelineError::toolFailed("bad archive"), "bad archive"},
        {PipelineError::locked("secret.pdf"), "secret.pdf is password-protected"},
        {PipelineError::noText("scan.pdf"),
         "No text to convert in scan.pdf \xE2\x80\x94 it looks like a scan"},
        {PipelineError::unsupported(), "Those files aren't supported here"},
        {PipelineError::noInput(), "Nothing to work on"},
    };
    for (const auto& row : rows) {
        // The noText message holds a dash outside ASCII, spelled as its three UTF-8 bytes in the
        // table, so the comparison is made on UTF-8 bytes.
        EXPECT_EQ(row.error.errorDescription().toUtf8().toStdString(), row.text);
        EXPECT_EQ(services::failureMessage(PipelineFailure{row.error}).toUtf8().toStdString(), row.text);
    }
    // Equality looks past the kind: the first pair differs in nothing but the file name.
    EXPECT_NE(PipelineError::readFailed("a.jpg"), PipelineError::readFailed("b.jpg"));
    EXPECT_NE(PipelineError::readFailed("a.jpg"), PipelineError::writeFailed("a.jpg", {}));

    // A failure can also carry a plain std::error_code. Its expected text is asked from the code
    // itself, because the wording belongs to the platform's library.
    const auto missing = std::make_error_code(std::errc::no_such_file_or_directory);
    EXPECT_EQ(services::failureMessage(PipelineFailure{missing}).toStdString(), missing.message());
}

// A target that may not serve is replaced in the constructor, by docx on the PDF side and by pdf
// on the text side. For example (odt, rtfd) becomes (docx, pdf), while (txt, rtf) stays as given.
TEST(DropOptions, KeepsOnlyTargetsThatMayServe) {
    using kit::DocumentFormat;
    const struct {
        DocumentFormat pdf, text;
        DocumentFormat keptPdf, keptText;
    } rows[] = {
        {DocumentFormat::rtf, DocumentFormat::docx, DocumentFormat::rtf, DocumentFormat::docx},
        {DocumentFormat::txt, DocumentFormat::rtf, DocumentFormat::txt, DocumentFormat::rtf},
        // A PDF is never converted to PDF, and nothing to rtfd, html or plain text from a document.
        {DocumentFormat::pdf, DocumentFormat::txt, DocumentFormat::docx, DocumentFormat::pdf},
        {DocumentFormat::rtfd, DocumentFormat::html, DocumentFormat::docx, DocumentFormat::pdf},
        {DocumentFormat::odt, DocumentFormat::rtfd, DocumentFormat::docx, DocumentFormat::pdf},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(services::DropOptions(row.pdf, row.text), services::DropOptions(row.keptPdf, row.keptText))
            << kit::rawValue(row.pdf) << " " << kit::rawValue(row.text);
        // The comparison above sends both sides through the same constructor, so a change applied
        // to both alike would go unnoticed. Reading the targets back closes that gap.
        EXPECT_EQ(services::DropOptions(row.pdf, row.text).pdfTarget(), row.keptPdf);
        EXPECT_EQ(services::DropOptions(row.pdf, row.text).textTarget(), row.keptText);
    }
}

// The plain name is tried first, then -1, -2 and so on, and the first free one wins: with
// report.pdf and report-2.pdf present the answer is report-1.pdf. The number goes before the last
// extension, and an empty base is replaced by "file". The last row needs a file system that tells
// upper from lower case; elsewhere Photo.JPG would already occupy photo.jpg.
TEST(PipelineSupport, OutputNamesNeverNameAnythingThatExists) {
    const struct {
        const char* name;
        std::vector<const char*> files;
        std::vector<const char*> folders;
        const char* base;
        const char* extension;
        const char* expected;
    } rows[] = {
        {"free", {}, {}, "report", "pdf", "report.pdf"},
        {"taken twice", {"report.pdf", "report-1.pdf"}, {}, "report", "pdf", "report-2.pdf"},
        {"a gap is used", {"report.pdf", "report-2.pdf"}, {}, "report", "pdf", "report-1.pdf"},
        {"a folder counts", {}, {"photos.unzipped"}, "photos", "unzipped", "photos-1.unzipped"},
        {"other extensions do not", {"report.txt", "report"}, {}, "report", "pdf", "report.pdf"},
        {"empty base", {"file.jpg"}, {}, "", "jpg", "file-1.jpg"},
        {"empty extension keeps the dot", {"README."}, {}, "README", "", "README-1."},
        {"dots in the base", {"archive.tar.gz"}, {}, "archive.tar", "gz", "archive.tar-1.gz"},
        {"letter case differs", {"Photo.JPG"}, {}, "photo", "jpg", "photo.jpg"},
    };
    for (const auto& row : rows) {
        QTemporaryDir dir;
        for (const char* file : row.files) {
            test::writeFile(dir.filePath(file));
        }
        for (const char* folder : row.folders) {
            ASSERT_TRUE(QDir(dir.path()).mkdir(folder));
        }
        // The listing taken before and after shows that asking for a name creates no placeholder.
        // Two calls in a row can therefore give the same name.
        const auto before = test::entriesOf(dir.path());
        EXPECT_EQ(PipelineSupport::uniqueURL(dir.path(), row.base, row.extension), dir.filePath(row.expected))
            << row.name;
        EXPECT_EQ(test::entriesOf(dir.path()), before) << row.name << ": nothing is reserved";
    }
}

// None of these files exist, so the answer cannot come from their contents. A leading dot starts a
// hidden name and not an extension, which makes .png no image, and a dot in a folder name does not
// count either.
TEST(PipelineSupport, ImagesAreKnownByTheirExtensionAlone) {
    const struct {
        const char* url;
        bool image;
    } rows[] = {
        {"file:///p/a.jpg", true},  {"file:///p/a.JPEG", true},         {"file:///p/a.png", true},
        {"file:///p/a.heic", true}, {"file:///p/a.HEIF", true},         {"file:///p/a.tif", true},
        {"file:///p/a.tiff", true}, {"file:///p/a.gif", true},          {"file:///p/a.bmp", true},
        {"file:///p/a.webp", true}, {"file:///p/a.txt", false},         {"file:///p/a.pdf", false},
        {"file:///p/jpg", false},   {"file:///p/.png", false},          {"file:///p/a.png.txt", false},
        {"file:///p/a.", false},    {"file:///p/my%20photo.png", true}, {"file:///p.jpg/notes", false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(PipelineSupport::isImage(QUrl(row.url)), row.image) << row.url;
    }
    // The table accepts ten extensions but there are eight types, so the two do not match one to
    // one. Adding or removing a type means changing this number.
    EXPECT_EQ(PipelineSupport::imageTypes().size(), 8u);
}

TEST(PipelineSupport, BaseNameAndExtensionSplitAtTheLastDot) {
    const struct {
        const char* path;
        const char* base;
        const char* extension;
    } rows[] = {
        {"/p/photo.jpg", "photo", "jpg"},
        {"/p/archive.tar.gz", "archive.tar", "gz"},
        {"/p/README", "README", ""},
        {"/p/.bashrc", ".bashrc", ""},
        {"/p/.config.json", ".config", "json"},
        {"/p/IMG_7.JPG", "IMG_7", "JPG"},
        {"/p/trailing.", "trailing", ""},
        {"/dir.d/file", "file", ""},
        {"relative name.txt", "relative name", "txt"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(PipelineSupport::baseName(row.path).toStdString(), row.base) << row.path;
        EXPECT_EQ(PipelineSupport::pathExtension(row.path).toStdString(), row.extension) << row.path;
    }
}

// The callback fills a temporary path, and the result is put under its final name after the
// callback returns. Here photo.jpg is free at the start and taken by the end, so a name chosen
// early and used blindly would overwrite the other writer's file.
TEST(PipelineSupport, AnOutputTakesTheNextNameWhenItsOwnIsTakenWhileItIsWritten) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("out/nested"); // made on the way
    auto written = PipelineSupport::writeOutput(
        folder, "photo", "jpg",
        [&](const QString& temporary, const QString&) -> std::optional<PipelineFailure> {
            test::writeFile(temporary, "ours");
            test::writeFile(folder + "/photo.jpg", "theirs"); // another writer, meanwhile
            return std::nullopt;
        });
    ASSERT_TRUE(std::holds_alternative<QString>(written));
    EXPECT_EQ(std::get<QString>(written), folder + "/photo-1.jpg");
    EXPECT_EQ(test::contentsOf(folder + "/photo.jpg"), "theirs");
    EXPECT_EQ(test::contentsOf(folder + "/photo-1.jpg"), "ours");
    // The listing includes hidden entries, so a temporary item left next to the output would show
    // up here.
    EXPECT_EQ(test::entriesOf(folder), (std::vector<std::string>{"photo-1.jpg", "photo.jpg"}));
}

// Covers both forms a failure can take, a PipelineError and a std::error_code; each must come back
// unchanged.
TEST(PipelineSupport, AFailedOutputLeavesNothingBehind) {
    const PipelineFailure failures[] = {
        PipelineError::readFailed("a.jpg"),
        std::make_error_code(std::errc::no_space_on_device),
    };
    for (const auto& failure : failures) {
        QTemporaryDir dir;
        test::writeFile(dir.filePath("a.jpg"));
        auto written = PipelineSupport::writeOutput(
            dir.path(), "a", "jpg",
            [&](const QString& temporary, const QString&) -> std::optional<PipelineFailure> {
                // The temporary path becomes a folder with something in it, so cleaning up has to
                // be recursive; removing it as a single file would fail.
                EXPECT_TRUE(QDir().mkpath(temporary + "/half")); // a partial folder copy
                return failure;
            });
        ASSERT_TRUE(std::holds_alternative<PipelineFailure>(written));
        EXPECT_EQ(std::get<PipelineFailure>(written), failure);
        // Also shows that the a.jpg that was there before, which has the very name asked for,
        // survives the failed attempt.
        EXPECT_EQ(test::entriesOf(dir.path()), std::vector<std::string>{"a.jpg"});
    }
}

// Supplies real shell scripts as tools. GoogleTest builds a new fixture for each test, so scripts
// never carry over from one test to another.
class PipelineShell : public ::testing::Test {
protected:
    QString script(const QString& name, const QByteArray& body) {
        const QString path = m_dir.filePath(name);
        test::writeFile(path, "#!/bin/sh\n" + body);
        // A newly written file has no execute permission, so it is added here. The write helper
        // has closed the file by then, which matters because Linux refuses to run a file that is
        // still open for writing.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    QTemporaryDir m_dir;
};

// The exit status alone decides success, so noise on stderr with status 0 is no error. Otherwise
// the trimmed stderr text is the message, and if nothing remains, the status is: " \n\t\n" trims
// to nothing and gives "Exited with 1". Line breaks inside the text stay. The doubled backslashes
// leave the escapes to the script's printf, where \351 is the lone byte E9, invalid in UTF-8 and
// so replaced by U+FFFD.
TEST_F(PipelineShell, AFailingToolIsToldByWhatItSaidElseByItsStatus) {
    const struct {
        const char* name;
        QByteArray body;
        std::optional<std::string> message;
    } rows[] = {
        {"succeeds", "echo chatter; echo noise >&2; exit 0\n", std::nullopt},
        {"complains", "echo ignored on stdout; printf '  bad archive\\n' >&2; exit 2\n", "bad archive"},
        {"silent", "exit 2\n", "Exited with 2"},
        {"only blanks", "printf ' \\n\\t\\n' >&2; exit 1\n", "Exited with 1"},
        {"two lines", "printf 'first\\nsecond\\n' >&2; exit 3\n", "first\nsecond"},
        {"broken UTF-8", "printf 'caf\\351\\n' >&2; exit 1\n", "caf\xEF\xBF\xBD"},
    };
    for (const auto& row : rows) {
        // The row's name doubles as the script's file name, so rows such as "two lines" also run a
        // program whose path holds a blank.
        const auto error = PipelineSupport::shell(script(row.name, row.body), {});
        if (!row.message) {
            // The streamed text is evaluated only when the check fails, so the empty optional is
            // not dereferenced on success.
            EXPECT_FALSE(error) << row.name << ": " << error->text().toStdString();
            continue;
        }
        ASSERT_TRUE(error) << row.name;
        EXPECT_EQ(error->kind(), PipelineError::Kind::toolFailed) << row.name;
        EXPECT_EQ(error->text().toUtf8().toStdString(), *row.message) << row.name;
    }
}

TEST_F(PipelineShell, ArgumentsArriveUnchangedWithoutAShell) {
    const QString out = m_dir.filePath("args");
    // The script takes its first argument as the output file, shifts it away and writes the others
    // in brackets. The brackets make an empty argument visible as [] and show where "a b" begins
    // and ends.
    const QString tool =
        script("args", "out=$1; shift; for a in \"$@\"; do printf '[%s]' \"$a\"; done > \"$out\"\n");
    const auto error = PipelineSupport::shell(tool, {out, "a b", "$HOME", "*", "", "'q'"});
    EXPECT_FALSE(error);
    EXPECT_EQ(test::contentsOf(out), "[a b][$HOME][*][]['q']");
}

TEST_F(PipelineShell, AToolThatCannotStartFailsWithTheReason) {
    const struct {
        const char* name;
        QString path;
    } rows[] = {
        {"missing", m_dir.filePath("no-such-tool")},
        {"not executable",
         [this] {
             const QString path = m_dir.filePath("plain");
             // The contents are a valid script, but without the execute permission it cannot be
             // started.
             test::writeFile(path, "#!/bin/sh\nexit 0\n");
             return path;
         }()},
    };
    for (const auto& row : rows) {
        const auto error = PipelineSupport::shell(row.path, {"x"});
        ASSERT_TRUE(error) << row.name;
        EXPECT_EQ(error->kind(), PipelineError::Kind::toolFailed) << row.name;
        // The reason's wording may vary between systems, so the test asks just for some visible
        // text.
        EXPECT_FALSE(error->text().trimmed().isEmpty()) << row.name;
    }
}

} // namespace
