/*
 * Runs the compress, convert, strip and PDF pipelines with a fake codec, and writes real PDF files
 * that the Poppler tools pdfinfo and pdfimages read back. The first three make one copy per
 * picture through the codec's re-encoding; the PDF pipeline decodes the pictures and gathers them
 * as pages of one document. Both report each picture before working on it and end at the first
 * failure. The fake records its calls and can be given a result per file name, so tests can
 * compare encodings, names, progress and what is left in the folder.
 */
#include "VumoServices/pipelines/ImagePipelines.h"
#include "VumoPlatform/documents/ImagePdfDocument.h"
#include "VumoPlatform/images/fake/FakeImageCodec.h"

#include "PipelineTestSupport.h"
#include "support/RunTool.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

using namespace vumo;
using platform::FakeImageCodec;
using platform::ImageCodingResult;
using platform::ImageCodingStatus;
using platform::ImageType;
using services::PipelineError;
using Entries = std::vector<test::ProgressLog::Entry>;
using Names = std::vector<std::string>;

namespace {

using Make = std::function<std::shared_ptr<services::DropPipeline>(platform::ImageCodec&)>;

// Quality 0.7 and a longest side of 2048 have to reach the codec unchanged, as the table of
// encodings below checks. The pipeline gets the codec by reference, so the codec has to outlive
// it.
const Make compress = [](platform::ImageCodec& codec) {
    return std::make_shared<services::CompressImagePipeline>(codec, 0.7, 2048.0);
};
// Passes no quality or size: the expected encodings below show 0.92 and no limit.
const Make toPng = [](platform::ImageCodec& codec) {
    return std::make_shared<services::ConvertFormatPipeline>(codec, ImageType::png);
};
const Make toJpeg = [](platform::ImageCodec& codec) {
    return std::make_shared<services::ConvertFormatPipeline>(codec, ImageType::jpeg);
};
const Make strip = [](platform::ImageCodec& codec) {
    return std::make_shared<services::StripEXIFPipeline>(codec);
};
const Make toPdf = [](platform::ImageCodec& codec) {
    return std::make_shared<services::ImagesToPDFPipeline>(codec);
};

// Builds the URLs and nothing else. No picture is written to disk; what the codec makes of a name
// is up to the fake.
QList<QUrl> files(const QString& folder, const QStringList& names) {
    QList<QUrl> urls;
    for (const QString& name : names) {
        urls.append(QUrl::fromLocalFile(folder + "/" + name));
    }
    return urls;
}

// Pages and their sizes as pdfinfo reads them: "40 x 30" per page.
std::vector<std::string> pdfPages(const QString& path) {
    const QString info = test::runToolOrFail("/usr/bin/pdfinfo", {path});
    // Two calls are needed: without a range pdfinfo gives the number of pages but not the size of
    // each one. The second call asks for pages 1 to that number and prints a size line per page.
    const auto pages = QRegularExpression(R"(Pages:\s+(\d+))").match(info).captured(1);
    const QString sizes = test::runToolOrFail("/usr/bin/pdfinfo", {"-f", "1", "-l", pages, path});
    std::vector<std::string> result;
    // Captures both numbers with decimals, so 37.5 is kept, and stops before "pts" and anything
    // that follows it.
    auto matches = QRegularExpression(R"(Page\s+\d+ size:\s+([\d.]+ x [\d.]+) pts)").globalMatch(sizes);
    while (matches.hasNext()) {
        result.push_back(matches.next().captured(1).toStdString());
    }
    return result;
}

class ImagePipelinesTest : public ::testing::Test {
protected:
    QString in() const { return m_dir.filePath("in"); }
    QString out() const { return m_dir.filePath("out"); }
    // The pipeline is a temporary that lives until run() has returned, which is enough because the
    // outcome is complete by then.
    services::PipelineOutcome run(const Make& make, const QStringList& names) {
        return make(m_codec)->run(files(in(), names), out(), m_progress.reporter());
    }

    QTemporaryDir m_dir;
    FakeImageCodec m_codec;
    test::ProgressLog m_progress;
};

TEST_F(ImagePipelinesTest, EachPictureBecomesOneCopyInOrderUnderAFreeName) {
    const struct {
        const char* name;
        Make make;
        // The names of two runs into the same folder. The second run finds the first names taken
        // and puts a number after the suffix: a-compressed.jpg, then a-compressed-1.jpg.
        Names first, second;
        std::vector<ImageType> types;
        double quality;
        std::optional<double> maxDimension;
        bool strip;
    } rows[] = {
        {"compress",
         compress,
         {"a-compressed.jpg", "b-compressed.jpg", "c-compressed.jpg"},
         {"a-compressed-1.jpg", "b-compressed-1.jpg", "c-compressed-1.jpg"},
         {ImageType::jpeg, ImageType::jpeg, ImageType::jpeg},
         0.7,
         2048.0,
         false},
        {"to PNG",
         toPng,
         {"a.png", "b.png", "c.png"},
         {"a-1.png", "b-1.png", "c-1.png"},
         {ImageType::png, ImageType::png, ImageType::png},
         0.92,
         std::nullopt,
         false},
        {"to JPEG",
         toJpeg,
         {"a.jpeg", "b.jpeg", "c.jpeg"},
         {"a-1.jpeg", "b-1.jpeg", "c-1.jpeg"},
         {ImageType::jpeg, ImageType::jpeg, ImageType::jpeg},
         0.92,
         std::nullopt,
         false},
        {"strip",
         strip,
         {"a-clean.jpg", "b-clean.png", "c-clean.heic"},
         {"a-clean-1.jpg", "b-clean-1.png", "c-clean-1.heic"},
         {ImageType::jpeg, ImageType::png, ImageType::heic},
         1.0,
         std::nullopt,
         true},
    };
    const QStringList inputs{"a.jpg", "b.png", "c.heic"};
    // The share of pictures finished before the named one starts: 0/3, 1/3, 2/3, and "Done" at the
    // end.
    const Entries progress{{0.0, "a.jpg"}, {1.0 / 3, "b.png"}, {2.0 / 3, "c.heic"}, {1.0, "Done"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        FakeImageCodec codec;
        test::ProgressLog log;
        const auto pipeline = row.make(codec);
        const QString folder = dir.filePath("out");

        EXPECT_EQ(test::namesOf(pipeline->run(files(in(), inputs), folder, log.reporter())), row.first);
        EXPECT_EQ(log.entries(), progress);
        EXPECT_EQ(test::namesOf(pipeline->run(files(in(), inputs), folder, {})), row.second);

        const auto calls = codec.reencodes();
        // Two runs of three pictures. The loop looks at the first three calls, those of the first
        // run.
        ASSERT_EQ(calls.size(), 6u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(calls[i].source, in() + "/" + inputs[int(i)]);
            EXPECT_EQ(calls[i].encoding.type, row.types[i]);
            EXPECT_EQ(calls[i].encoding.quality, row.quality);
            EXPECT_EQ(calls[i].encoding.maxDimension, row.maxDimension);
            EXPECT_EQ(calls[i].encoding.stripMetadata, row.strip);
            // The codec writes a temporary file that takes its name only once it is complete.
            EXPECT_NE(calls[i].destination, folder + "/" + QString::fromStdString(row.first[i]));
            // The fake's copy holds the name of its source, which shows that each output came from
            // its own picture and not from a neighbour.
            EXPECT_EQ(test::contentsOf(folder + "/" + QString::fromStdString(row.first[i])),
                      inputs[int(i)].toUtf8());
        }
        Names all = row.first;
        all.insert(all.end(), row.second.begin(), row.second.end());
        // The folder is listed in byte order, where "-" comes before ".": a-1.png precedes a.png,
        // so adding the second run's names at the end is not enough. The exact match also shows
        // that no temporary file is left.
        std::sort(all.begin(), all.end());
        EXPECT_EQ(test::entriesOf(folder), all);
    }
}

// The checks after the loop cover the four pipelines together, as they share one codec, log and
// output folder.
TEST_F(ImagePipelinesTest, NothingToWorkOnReportsAndWritesNothing) {
    for (const Make& make : {compress, toPng, strip, toPdf}) {
        const auto outcome = run(make, {});
        EXPECT_EQ(test::failureOf(outcome), "Nothing to work on");
    }
    EXPECT_TRUE(m_progress.entries().empty());
    EXPECT_FALSE(QFileInfo::exists(out()));
    EXPECT_TRUE(m_codec.reencodes().empty());
}

TEST_F(ImagePipelinesTest, TheFirstFailureEndsTheRunAndEarlierCopiesStay) {
    const struct {
        const char* name;
        Make make;
        ImageCodingResult result;
        std::string error;
        // What stays in the folder: the copy of a.jpg, finished before the failure, and no trace
        // of b.png, not even a temporary file.
        Names left;
    } rows[] = {
        {"unreadable",
         compress,
         {ImageCodingStatus::unreadable, {}},
         "Couldn't read b.png",
         {"a-compressed.jpg"}},
        // The name the user would have found, never the temporary one the codec was given, and the
        // codec's reason.
        {"unwritable",
         compress,
         {ImageCodingStatus::unwritable, "No space left on device"},
         "Couldn't write b-compressed.jpg: No space left on device",
         {"a-compressed.jpg"}},
        {"unwritable conversion",
         toPng,
         {ImageCodingStatus::unwritable, {}},
         "Couldn't write b.png",
         {"a.png"}},
        {"unwritable clean copy",
         strip,
         {ImageCodingStatus::unwritable, "File too large"},
         "Couldn't write b-clean.png: File too large",
         {"a-clean.jpg"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        FakeImageCodec codec;
        codec.resultByName["b.png"] = row.result;
        test::ProgressLog log;
        const QString folder = dir.filePath("out");
        const auto outcome =
            row.make(codec)->run(files(in(), {"a.jpg", "b.png", "c.heic"}), folder, log.reporter());
        EXPECT_EQ(test::failureOf(outcome), row.error);
        EXPECT_EQ(test::entriesOf(folder), row.left);
        // The codec was asked for a.jpg and b.png; c.heic is never tried, and the log ends without
        // "Done".
        EXPECT_EQ(codec.reencodes().size(), 2u);
        EXPECT_EQ(log.entries(), (Entries{{0.0, "a.jpg"}, {1.0 / 3, "b.png"}}));
    }
}

TEST_F(ImagePipelinesTest, CleanCopiesKeepTheirOwnExtensionAndFormat) {
    const struct {
        const char* input;
        const char* output;
        // The format follows the extension in any case, while the output keeps it exactly as
        // typed. The suffix goes before the last extension, as in a.tar-clean.png. Without an
        // extension the copy becomes a .jpg; with one that is no picture format it keeps the
        // extension but is encoded as JPEG.
        ImageType type;
    } rows[] = {
        {"IMG_7.JPG", "IMG_7-clean.JPG", ImageType::jpeg}, {"scan.TIF", "scan-clean.TIF", ImageType::tiff},
        {"pic.webp", "pic-clean.webp", ImageType::webp},   {"a.tar.png", "a.tar-clean.png", ImageType::png},
        {"photo", "photo-clean.jpg", ImageType::jpeg},     {"notes.txt", "notes-clean.txt", ImageType::jpeg},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(test::namesOf(run(strip, {row.input})), Names{row.output}) << row.input;
        EXPECT_EQ(m_codec.reencodes().back().encoding.type, row.type) << row.input;
    }
}

TEST(ImagePipelines, TitlesSymbolsAndAcceptedFiles) {
    FakeImageCodec codec;
    const struct {
        std::shared_ptr<services::DropPipeline> pipeline;
        const char* title;
        const char* symbol;
        kit::PipelineID id;
    } rows[] = {
        {compress(codec), "Compress", "arrow.down.circle", kit::PipelineID::compressImage},
        {toPng(codec), "To PNG", "arrow.triangle.2.circlepath", kit::PipelineID::convertFormat},
        {strip(codec), "Strip EXIF", "eye.slash", kit::PipelineID::stripEXIF},
        {toPdf(codec), "To PDF", "doc.richtext", kit::PipelineID::imagesToPDF},
    };
    const struct {
        QStringList names;
        bool accepted;
    } drags[] = {
        {{"photo.png", "notes.txt"}, false},
        {{}, false},
        {{"a.JPG", "b.webp", "c.heic"}, true},
        {{"photo"}, false},
        {{"a.png"}, true},
    };
    // These options choose document formats, which do not concern pictures.
    const services::DropOptions options(kit::DocumentFormat::rtf, kit::DocumentFormat::docx);
    for (const auto& row : rows) {
        EXPECT_EQ(row.pipeline->id(), row.id);
        for (const auto& drag : drags) {
            const auto urls = files("/p", drag.names);
            // A drag has to consist of pictures throughout: one text file or a name without an
            // extension refuses it, and so does an empty drag.
            EXPECT_EQ(row.pipeline->accepts(urls), drag.accepted)
                << row.title << " " << drag.names.join(",").toStdString();
            // Title and symbol do not depend on the drag, not even on one that is refused.
            EXPECT_EQ(row.pipeline->titleFor(urls).toStdString(), row.title);
            EXPECT_EQ(row.pipeline->symbolFor(urls).toStdString(), row.symbol);
        }
        // Compares pointers: with nothing to configure, the pipeline returns itself and not a
        // copy.
        EXPECT_EQ(row.pipeline->configured(options), row.pipeline);
    }
}

TEST(ImagePipelines, AConversionIsTitledByItsTarget) {
    FakeImageCodec codec;
    const struct {
        ImageType target;
        const char* title;
    } rows[] = {
        {ImageType::png, "To PNG"},   {ImageType::jpeg, "To JPEG"}, {ImageType::heic, "To HEIC"},
        {ImageType::tiff, "To TIFF"}, {ImageType::heif, "To HEIF"}, {ImageType::gif, "To GIF"},
        {ImageType::bmp, "To BMP"},   {ImageType::webp, "To WEBP"},
    };
    // A new image type stops this from compiling until the table has a row for it.
    static_assert(std::size(rows) == platform::allImageTypes.size());
    for (const auto& row : rows) {
        EXPECT_EQ(services::ConvertFormatPipeline(codec, row.target).title().toStdString(), row.title);
    }
}

// A single picture lends the PDF its name; several give "Images". The rows share one output folder
// and depend on their order: the third finds the second's Images.pdf and has to use Images-1.pdf.
TEST_F(ImagePipelinesTest, PicturesBecomeOnePdfNamedAfterASinglePicture) {
    const struct {
        QStringList inputs;
        Names produced;
        Entries progress;
    } rows[] = {
        {{"a.png"}, {"a.pdf"}, {{0.0, "a.png"}, {1.0, "Done"}}},
        {{"a.png", "b.jpg", "c.heic"},
         {"Images.pdf"},
         {{0.0, "a.png"}, {1.0 / 3, "b.jpg"}, {2.0 / 3, "c.heic"}, {1.0, "Done"}}},
        {{"a.png", "b.jpg"}, {"Images-1.pdf"}, {{0.0, "a.png"}, {0.5, "b.jpg"}, {1.0, "Done"}}},
    };
    for (const auto& row : rows) {
        test::ProgressLog log;
        const auto outcome = toPdf(m_codec)->run(files(in(), row.inputs), out(), log.reporter());
        // An assertion, because the code below takes the first produced name, which a failed run
        // does not have.
        ASSERT_EQ(test::namesOf(outcome), row.produced) << test::failureOf(outcome);
        EXPECT_EQ(log.entries(), row.progress);
        // One page per input, at the size the fake's decoded pictures have.
        const std::vector<std::string> pages(std::size_t(row.inputs.size()), "40 x 30");
        EXPECT_EQ(pdfPages(out() + "/" + QString::fromStdString(row.produced.front())), pages);
    }
    EXPECT_EQ(test::entriesOf(out()), (Names{"Images-1.pdf", "Images.pdf", "a.pdf"}));
}

TEST_F(ImagePipelinesTest, AnUnreadablePictureLeavesNoPdf) {
    m_codec.resultByName["b.jpg"] = {ImageCodingStatus::unreadable, {}};
    const auto outcome = run(toPdf, {"a.png", "b.jpg", "c.heic"});
    EXPECT_EQ(test::failureOf(outcome), "Couldn't read b.jpg");
    EXPECT_EQ(test::entriesOf(out()), Names{});
    // a.png and b.jpg were decoded; the run ended before c.heic. The page already added for a.png
    // leaves no file behind.
    EXPECT_EQ(m_codec.decoded().size(), 2u);
}

// A page measures pixels divided by resolution times 72 points: 300 at 150 per inch gives 144, and
// 50 at 96 gives 37.5. A resolution of zero counts as 72, so 96 pixels stay 96 points.
TEST(ImagePdfDocument, EachPageIsItsPictureAtItsResolution) {
    QTemporaryDir dir;
    const QString path = dir.filePath("pages.pdf");
    const auto picture = [](int width, int height) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::red);
        return image;
    };
    // Documents are made on the runs' worker threads.
    std::thread([&] {
        platform::ImagePdfDocument document(path);
        EXPECT_EQ(document.addPage({picture(300, 150), 150.0, true, {}}), std::nullopt); // 2 × 1 inch
        EXPECT_EQ(document.addPage({picture(100, 400), 72.0, false, {}}), std::nullopt); // portrait
        EXPECT_EQ(document.addPage({picture(96, 96), 0.0, true, {}}), std::nullopt);     // no resolution: 72
        // Not rounded to whole points.
        EXPECT_EQ(document.addPage({picture(100, 50), 96.0, true, {}}), std::nullopt);
        // The file can be read once this has succeeded; the join then makes sure it happened
        // before the tools start.
        EXPECT_EQ(document.finish(), std::nullopt);
    }).join();
    EXPECT_EQ(pdfPages(path), (std::vector<std::string>{"144 x 72", "100 x 400", "96 x 96", "75 x 37.5"}));
    // Lossless pictures stay lossless; others may be stored as JPEG.
    const QString images = test::runToolOrFail("/usr/bin/pdfimages", {"-list", path});
    const auto encodings = [&] {
        std::vector<std::string> result;
        // Skips the two heading lines of the pdfimages table.
        for (const QString& line : images.split('\n').mid(2)) {
            const QStringList columns = line.simplified().split(' ');
            // Passes over the empty line at the end of the output and makes sure column 8 exists.
            if (columns.size() > 8) {
                // page, number, type, width, height, colour, components, bits, encoding
                result.push_back((columns[3] + "x" + columns[4] + " " + columns[8]).toStdString());
            }
        }
        return result;
    }();
    // The third value given to addPage marks a lossless picture. The second picture alone had
    // false, and it alone is stored as JPEG; "image" is what pdfimages prints for the others.
    EXPECT_EQ(encodings,
              (std::vector<std::string>{"300x150 image", "100x400 jpeg", "96x96 image", "100x50 image"}));
}

TEST(ImagePdfDocument, AFileThatCannotBeWrittenFails) {
    QTemporaryDir dir;
    platform::ImagePdfDocument document(dir.filePath("missing/pages.pdf"));
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The document does not create missing folders. The system's text for the error comes back
    // when a page is added, and finish() fails as well.
    EXPECT_EQ(document.addPage({image, 72.0, true, {}}), "No such file or directory");
    EXPECT_TRUE(document.finish());
    // A document without pages is a failure too, even where the file could be written.
    EXPECT_TRUE(platform::ImagePdfDocument(dir.filePath("empty.pdf")).finish());
}

} // namespace
