/*
 * Checks how the contents of a drop become files. A pasteboard is asked for local files first,
 * then for promised files, then for raw data, and the first kind found decides the list of
 * candidate paths. Raw data needs a name, taken from a web address on the pasteboard or a default,
 * and a fresh path in the target folder, so naming, unique paths and writing are tested separately
 * as well as together. Most tests fill a fake pasteboard; the last ones read real Qt MIME data
 * through the same interface, to show that both give the same kind of answer.
 */
#include "VumoServices/drop/DropReader.h"
#include "VumoPlatform/pasteboard/fake/FakePasteboard.h"
#include "VumoPlatform/pasteboard/linux/MimeDataPasteboard.h"
#include "VumoServices/pipelines/PipelineSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vumo;
using platform::FakePasteboard;
using platform::FakePromiseReceiver;
namespace DropReader = services::DropReader;

namespace {

QUrl file(const QString& path) {
    return QUrl::fromLocalFile(path);
}

// Creates an empty file, closed again when f goes out of scope. A failed ASSERT leaves only this
// helper, so the calling test would still run on.
void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// Each step occupies the name just handed out, so the next call has to count one further. Asking
// for a name does not reserve it: nothing exists until the test creates it. An empty stem becomes
// "file", while an empty extension still leaves the dot.
TEST(PipelineSupport, UniqueNamesCountPastWhateverExists) {
    QTemporaryDir dir;
    const QString folder = dir.path();
    EXPECT_EQ(services::PipelineSupport::uniqueURL(folder, "photo", "jpg"), folder + "/photo.jpg");
    touch(folder + "/photo.jpg");
    EXPECT_EQ(services::PipelineSupport::uniqueURL(folder, "photo", "jpg"), folder + "/photo-1.jpg");
    QDir(folder).mkdir("photo-1.jpg"); // a folder counts as taken
    EXPECT_EQ(services::PipelineSupport::uniqueURL(folder, "photo", "jpg"), folder + "/photo-2.jpg");
    // An ordinary existence check follows the link and reports false for a missing target, so
    // links have to be checked for themselves or this name would be handed out again.
    QFile::link(folder + "/nowhere", folder + "/photo-2.jpg"); // so does a dangling link
    EXPECT_EQ(services::PipelineSupport::uniqueURL(folder, "photo", "jpg"), folder + "/photo-3.jpg");
    EXPECT_EQ(services::PipelineSupport::uniqueURL(folder, "", "jpg"), folder + "/file.jpg");
    EXPECT_EQ(services::PipelineSupport::uniqueURL(folder, "photo", ""), folder + "/photo.");
}

// The rows go down the order of preference. Expected paths are put together from a fixed folder
// name, and the test writes nothing there.
TEST(DropReaderTest, CandidatesPreferFilesThenPromisesThenRawData) {
    const QString t = "/run/user/1000/Vumo";
    // A receiver gets its file names first and its types second; a row without names makes the
    // candidate's name depend on the type.
    const auto promise = [](QStringList names, QStringList types) {
        return std::make_shared<FakePromiseReceiver>(std::move(names), std::move(types));
    };
    struct Row {
        std::string name;
        FakePasteboard pasteboard;
        QList<QUrl> expected;
    };
    std::vector<Row> rows;
    {
        Row row{
            "files from a file browser, nothing else looked at", {}, {file("/home/a.txt"), file("/home/b")}};
        // The web address between the two files must drop out without disturbing their order. The
        // promise and the picture below must add nothing, since files were found.
        row.pasteboard.urlList = {file("/home/a.txt"), QUrl("https://example.org/x.png"), file("/home/b")};
        row.pasteboard.promises = {promise({"p.jpg"}, {})};
        row.pasteboard.dataByType["image/png"] = "png";
        rows.push_back(row);
    }
    {
        Row row{"a promise with a type only", {}, {file(t + "/promised-0.png")}};
        row.pasteboard.promises = {promise({}, {"image/png"})};
        rows.push_back(row);
    }
    {
        Row row{"a promise of an unknown type", {}, {file(t + "/promised-0.dat")}};
        row.pasteboard.promises = {promise({}, {"application/x-nothing-we-know"})};
        rows.push_back(row);
    }
    {
        Row row{"named files, then a typed promise counted from 0",
                {},
                {file(t + "/a.jpg"), file(t + "/b.jpg"), file(t + "/promised-1.pdf")}};
        // The number counts receivers, not files: the first receiver brings two named files, and
        // the second, at index 1, becomes promised-1.pdf rather than promised-2.pdf.
        row.pasteboard.promises = {promise({"a.jpg", "b.jpg"}, {}), promise({}, {"application/pdf"})};
        rows.push_back(row);
    }
    {
        Row row{"raw data named after the web address", {}, {file(t + "/cat.png")}};
        // With no local file among the URLs, the address serves only to name the data: "cat" comes
        // from its last part.
        row.pasteboard.urlList = {QUrl("https://example.org/images/cat.png")};
        row.pasteboard.dataByType["image/png"] = "png";
        rows.push_back(row);
    }
    {
        Row row{"PDF is preferred over TIFF", {}, {file(t + "/Dropped.pdf")}};
        row.pasteboard.dataByType["image/tiff"] = "tiff";
        row.pasteboard.dataByType["application/pdf"] = "pdf";
        rows.push_back(row);
    }
    rows.push_back({"nothing usable", {}, {}});
    for (const auto& row : rows) {
        EXPECT_EQ(DropReader::candidates(row.pasteboard, t), row.expected) << row.name;
    }
}

// Works from the type names alone, as no content can be read yet. A file list therefore gives one
// placeholder without an extension, and a picture type beside it wins because it at least fixes
// the extension. The order in which types are offered does not matter: PDF is chosen though TIFF
// comes first. An empty list means the drag offers nothing to take.
TEST(DropReaderTest, BeforeItsContentIsInADragIsExpectedToDeliverWhatItsTypesSay) {
    const QString t = QStringLiteral("/run/user/1000/Vumo");
    const auto file = [](const QString& path) { return QUrl::fromLocalFile(path); };
    const struct {
        const char* name;
        QStringList types;
        QList<QUrl> expected;
    } rows[] = {
        {"a list of files", {"text/uri-list", "text/plain"}, {file(t + "/Dropped")}},
        {"a picture with its web address", {"image/png", "text/uri-list"}, {file(t + "/Dropped.png")}},
        {"PDF before TIFF", {"image/tiff", "application/pdf"}, {file(t + "/Dropped.pdf")}},
        {"text alone", {"text/plain", "UTF8_STRING"}, {}},
        {"a file the source writes itself", {"XdndDirectSave0"}, {}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(DropReader::offeredCandidates(row.types, t), row.expected) << row.name;
    }
}

// The name is the last part of the web address, decoded, with its final extension removed:
// "archive.tar.gz" keeps "archive.tar". A colon becomes a dash, and spaces at the end are trimmed,
// but a zero-width space survives. An address without a last part, or no address, gives "Dropped".
TEST(DropReaderTest, SuggestedNamesAreSafeAndShort) {
    const QString eighty(80, QLatin1Char('x'));
    const std::vector<std::pair<QString, QString>> rows{
        {"https://example.org/Trip: day 1.png", "Trip- day 1"},
        {"https://example.org/" + eighty + ".png", QString(60, QLatin1Char('x'))},
        {"https://example.org/archive.tar.gz", "archive.tar"},
        {"https://example.org/%E2%80%8B%20%20.png", QString::fromUtf8("\u200B")},
        {"https://example.org/", "Dropped"},
        {"", "Dropped"},
    };
    for (const auto& [address, name] : rows) {
        FakePasteboard pasteboard;
        if (!address.isEmpty()) {
            // The local file stands first on purpose: a name taken from the first URL, whatever
            // its kind, would come out as "local".
            pasteboard.urlList = {file("/home/local.png"), QUrl(address)};
        }
        EXPECT_EQ(DropReader::suggestedName(pasteboard), name) << address.toStdString();
    }
    // Sixty user-perceived characters, not sixty code units: flags are two code points each.
    FakePasteboard flags;
    QString many;
    for (int i = 0; i < 70; ++i) {
        many += QString::fromUtf8("\U0001F1EB\U0001F1F7");
    }
    flags.urlList = {QUrl("https://example.org/" + many + ".png")};
    // QString counts UTF-16 units, and a flag takes four, two code points of two units each. Of 70
    // flags, or 280 units, the first 60 flags remain, or 240 units; a cut at 60 units would keep
    // only 15 flags.
    EXPECT_EQ(DropReader::suggestedName(flags), many.left(60 * 4));
}

// Writes twice to the same folder from the same address, with different bytes, so that an
// overwrite would show in the first file's content.
TEST(DropReaderTest, RawDataIsWrittenUnderAFreshNameAndNeverOverAFile) {
    QTemporaryDir dir;
    FakePasteboard pasteboard;
    pasteboard.urlList = {QUrl("https://example.org/images/cat.png")};
    pasteboard.dataByType["image/png"] = "first";
    const auto first = DropReader::writeData(pasteboard, dir.path());
    ASSERT_TRUE(first.path) << first.error.toStdString();
    EXPECT_EQ(*first.path, dir.filePath("cat.png"));
    pasteboard.dataByType["image/png"] = "second";
    const auto second = DropReader::writeData(pasteboard, dir.path());
    ASSERT_TRUE(second.path);
    EXPECT_EQ(*second.path, dir.filePath("cat-1.png"));
    QFile written(*first.path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "first");
    // Hidden files are listed too, or a leftover temporary file whose name starts with a dot would
    // go unnoticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2)
        << "no temporary file is left";

    // An empty path has two meanings, told apart by the error: without text there was nothing to
    // write, with text the writing failed.
    const auto none = DropReader::writeData(FakePasteboard{}, dir.path());
    EXPECT_FALSE(none.path);
    EXPECT_TRUE(none.error.isEmpty());
    const auto unwritable = DropReader::writeData(pasteboard, dir.filePath("missing/folder"));
    EXPECT_FALSE(unwritable.path);
    EXPECT_FALSE(unwritable.error.isEmpty());
}

// Two calls with the same base must give different, empty folders side by side under VumoDrops, so
// files of one drop cannot collide with those of another.
TEST(DropReaderTest, EachDropGetsItsOwnScratchFolder) {
    QTemporaryDir dir;
    const auto a = DropReader::scratchDirectory(dir.path());
    const auto b = DropReader::scratchDirectory(dir.path());
    ASSERT_TRUE(a.path && b.path);
    EXPECT_NE(*a.path, *b.path);
    for (const auto& path : {*a.path, *b.path}) {
        EXPECT_EQ(QFileInfo(path).absolutePath(), dir.filePath("VumoDrops"));
        EXPECT_TRUE(QDir(path).isEmpty());
    }
    // The proc file system does not let folders be created, even by root, so this failure does not
    // depend on who runs the test.
    EXPECT_FALSE(DropReader::scratchDirectory("/proc/no-such-place").path);
}

// What a real drop delivers: Qt's MIME data, read through the same facility.
TEST(DropReaderTest, ReadsQtsMimeDataAsADropDeliversIt) {
    // Each row checks two answers from one pasteboard: the paths a drop would give and the raw
    // data type that would be read. For a plain file list the second is empty, as there is no data
    // to write.
    const QString t = "/run/user/1000/Vumo";
    struct Row {
        std::string name;
        QList<QUrl> urls;
        std::vector<std::pair<QString, QByteArray>> data;
        QList<QUrl> candidates;
        std::optional<QString> dataType;
    };
    const std::vector<Row> rows{
        {"file URLs only, web addresses left out",
         {file("/home/a.txt"), QUrl("https://example.org/b.png")},
         {},
         {file("/home/a.txt")},
         std::nullopt},
        {"PDF before PNG",
         {},
         {{"image/png", "png"}, {"application/pdf", "pdf"}},
         {file(t + "/Dropped.pdf")},
         "application/pdf"},
        {"PNG before TIFF, named after the web address",
         {QUrl("https://example.org/images/cat.png")},
         {{"image/tiff", "tiff"}, {"image/png", "png"}},
         {file(t + "/cat.png")},
         "image/png"},
        {"nothing a drop can deliver", {}, {{"text/html", "<b>hi</b>"}}, {}, std::nullopt},
    };
    for (const auto& row : rows) {
        QMimeData mime;
        // Setting an empty list would still add the URL format to the MIME data, and the row would
        // no longer stand for a drop without addresses.
        if (!row.urls.isEmpty()) {
            mime.setUrls(row.urls);
        }
        for (const auto& [type, bytes] : row.data) {
            mime.setData(type, bytes);
        }
        // The pasteboard is built from the address of mime, which is declared first and so
        // outlives it.
        const platform::MimeDataPasteboard pasteboard(&mime);
        EXPECT_EQ(DropReader::candidates(pasteboard, t), row.candidates) << row.name;
        const auto type = DropReader::availableData(pasteboard);
        EXPECT_EQ(type ? std::optional(QString::fromLatin1(type->mimeType)) : std::nullopt, row.dataType)
            << row.name;
    }
}

TEST(MimeDataPasteboard, ReadsWhatQtsMimeDataCarries) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/home/a.txt"), QUrl("https://example.org/b.png")});
    mime.setText("hello");
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    // Linux clipboards seldom carry TIFF: any image type Qt decodes will do.
    QByteArray jpeg;
    {
        // The inner scope ends the buffer's work on the array before the bytes are handed to the
        // MIME data.
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(red.save(&buffer, "JPEG"));
    }
    mime.setData("image/jpeg", jpeg);
    const platform::MimeDataPasteboard pasteboard(&mime);
    EXPECT_EQ(pasteboard.fileURLs(), QList<QUrl>{QUrl::fromLocalFile("/home/a.txt")});
    EXPECT_EQ(pasteboard.urls().size(), 2);
    EXPECT_EQ(pasteboard.text(), "hello");
    EXPECT_EQ(pasteboard.data("image/jpeg"), jpeg);
    EXPECT_FALSE(pasteboard.data("application/pdf"));
    const auto image = pasteboard.image();
    ASSERT_TRUE(image);
    // JPEG is lossy, so pure red does not come back exactly; the limits allow for that and still
    // tell red from other colours.
    EXPECT_GT(image->pixelColor(1, 1).red(), 200);
    EXPECT_LT(image->pixelColor(1, 1).green(), 60);
    EXPECT_FALSE(pasteboard.isFromOtherDevice());

    // Null MIME data has to read as an empty pasteboard rather than crash.
    const platform::MimeDataPasteboard empty(nullptr);
    EXPECT_TRUE(empty.urls().isEmpty());
    EXPECT_FALSE(empty.image());
}

} // namespace
