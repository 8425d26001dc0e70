/*
 * Checks which drop actions the registry offers: the nine standard ones with their order, texts
 * and settings, then the lanes picked for a set of dragged files. The fixture builds the standard
 * registry over fake services, and the tests read back either what an action returned or what the
 * fake image codec recorded. Lane selection is compared by title, from a table of files and
 * enabled lists. A separate action whose answers depend on the options shows that lanes come from
 * configured copies while all() keeps the originals.
 */
#include "VumoServices/pipelines/PipelineRegistry.h"
#include "VumoPlatform/archives/fake/FakeArchiver.h"
#include "VumoPlatform/documents/fake/FakePaperSource.h"
#include "VumoPlatform/images/fake/FakeImageCodec.h"
#include "VumoPlatform/pasteboard/fake/FakeClipboardWriter.h"
#include "VumoServices/pipelines/FilePipelines.h"
#include "VumoServices/pipelines/ImagePipelines.h"
#include "VumoServices/pipelines/fake/FakeDocumentWorker.h"

#include "PipelineTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vumo;
using kit::PipelineID;
using Titles = std::vector<std::string>;

namespace {

// Only joins names to a path: nothing is created there, so the lane tests work on the URLs alone.
QList<QUrl> files(const QStringList& names) {
    QList<QUrl> urls;
    for (const QString& name : names) {
        urls.append(QUrl::fromLocalFile("/home/me/" + name));
    }
    return urls;
}

// The titles the lanes show for these files.
Titles titlesOf(const std::vector<services::PipelineHandle>& pipelines, const QList<QUrl>& urls = {}) {
    Titles titles;
    for (const auto& pipeline : pipelines) {
        titles.push_back(pipeline->titleFor(urls).toStdString());
    }
    return titles;
}

class PipelineRegistryTest : public ::testing::Test {
protected:
    // The registry acts on these very fakes, which is why a test can read m_images after a run.
    // They stay declared above m_registry so that they are built before it and destroyed after it.
    platform::FakeImageCodec m_images;
    platform::FakeArchiver m_archives;
    platform::FakeClipboardWriter m_clipboard;
    services::FakeDocumentWorker m_documents;
    platform::FakePaperSource m_paper;
    services::PipelineRegistry m_registry =
        services::PipelineRegistry::standard({m_images, m_archives, m_clipboard, m_documents, m_paper});
};

TEST_F(PipelineRegistryTest, TheStandardActionsComeInTheirFixedOrder) {
    const struct {
        PipelineID id;
        const char* title;
        const char* symbol;
    } expected[] = {
        {PipelineID::compressImage, "Compress", "arrow.down.circle"},
        {PipelineID::convertFormat, "To PNG", "arrow.triangle.2.circlepath"},
        {PipelineID::imagesToPDF, "To PDF", "doc.richtext"},
        {PipelineID::documentConvert, "Convert", "doc.on.doc"},
        {PipelineID::stripEXIF, "Strip EXIF", "eye.slash"},
        {PipelineID::zip, "Zip", "doc.zipper"},
        {PipelineID::unzip, "Unzip", "arrow.up.bin"},
        {PipelineID::rename, "Rename", "textformat"},
        {PipelineID::copyPaths, "Copy path", "doc.on.clipboard"},
    };
    const auto& all = m_registry.all();
    // Fatal on purpose: the loop below indexes expected by the registry's size.
    ASSERT_EQ(all.size(), std::size(expected));
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i]->id(), expected[i].id) << i;
        EXPECT_EQ(all[i]->title().toStdString(), expected[i].title);
        EXPECT_EQ(all[i]->symbol().toStdString(), expected[i].symbol);
    }
}

TEST_F(PipelineRegistryTest, StandardActionsAreConfiguredForUse) {
    QTemporaryDir dir;
    const QString photo = dir.filePath("trip.jpg");
    test::writeFile(photo);
    const auto& all = m_registry.all();
    // Runs the action at this position on the photo and gives the name of its single output. A
    // failure, or any other number of outputs, becomes "<failed>", so the comparison shows it as
    // text.
    const auto produced = [&](std::size_t index) {
        const auto outcome = all[index]->run({QUrl::fromLocalFile(photo)}, dir.filePath("out"), {});
        const auto* urls = std::get_if<QList<QUrl>>(&outcome);
        return urls && urls->size() == 1 ? urls->front().fileName().toStdString() : std::string("<failed>");
    };

    EXPECT_EQ(produced(0), "trip-compressed.jpg");
    // Copied before the next run, because back() is the latest reencode and produced(1) adds one
    // of its own.
    const auto compress = m_images.reencodes().back().encoding;
    EXPECT_EQ(compress.quality, 0.7);
    EXPECT_EQ(compress.maxDimension, 2048.0);
    EXPECT_EQ(produced(1), "trip.png");
    EXPECT_EQ(m_images.reencodes().back().encoding.type, platform::ImageType::png);
    // Position 7 is Rename in the fixed order checked by the test above; a changed order has to be
    // followed here too.
    EXPECT_EQ(produced(7), "trip-1.jpg");
}

TEST_F(PipelineRegistryTest, LanesAreTheAcceptingActionsInTheUsersOrder) {
    using Enabled = std::optional<std::vector<PipelineID>>;
    // Seven of the nine: documentConvert and unzip don't accept image files.
    const Titles everyImageLane{"Compress", "To PNG", "To PDF", "Strip EXIF", "Zip", "Rename", "Copy path"};
    const struct {
        const char* name;
        QStringList files;
        // No list and an empty list both mean every accepting action in registry order. A list
        // with entries sets the order itself, drops what doesn't accept and keeps duplicates: zip,
        // documentConvert, unzip, zip for one photo gives Zip twice.
        Enabled enabled;
        Titles lanes;
    } rows[] = {
        {"two photos, every lane", {"a.jpg", "b.JPG"}, std::nullopt, everyImageLane},
        {"an empty list means every lane", {"a.jpg", "b.jpg"}, std::vector<PipelineID>{}, everyImageLane},
        {"the user's order",
         {"a.jpg", "b.jpg"},
         std::vector{PipelineID::rename, PipelineID::zip, PipelineID::compressImage},
         {"Rename", "Zip", "Compress"}},
        {"listed but not accepting",
         {"a.txt", "b.txt"},
         std::vector{PipelineID::rename, PipelineID::zip, PipelineID::compressImage},
         {"Rename", "Zip"}},
        {"archives", {"a.zip", "B.ZIP"}, std::nullopt, {"Zip", "Unzip", "Rename", "Copy path"}},
        {"a photo and a text", {"a.png", "notes.txt"}, std::nullopt, {"Zip", "Rename", "Copy path"}},
        {"two texts", {"a.txt", "b.txt"}, std::nullopt, {"To PDF", "Zip", "Rename", "Copy path"}},
        {"a PDF", {"Notes.pdf"}, std::nullopt, {"To Word", "Zip", "Rename", "Copy path"}},
        {"listed twice",
         {"a.jpg"},
         std::vector{PipelineID::zip, PipelineID::documentConvert, PipelineID::unzip, PipelineID::zip},
         {"Zip", "Zip"}},
        {"nothing dragged", {}, std::nullopt, {}},
    };
    for (const auto& row : rows) {
        const auto urls = files(row.files);
        // The URLs go to titlesOf as well because a title can depend on the files: a PDF gives "To
        // Word", which is no action's plain title.
        EXPECT_EQ(titlesOf(m_registry.lanes(urls, row.enabled, {}), urls), row.lanes) << row.name;
    }
}

// A document action whose lane depends on the options, to show the lanes ask the configured copies.
class OptionsPipeline final : public services::DropPipeline {
public:
    explicit OptionsPipeline(kit::DocumentFormat pdfTarget = kit::DocumentFormat::docx)
        : m_pdfTarget(pdfTarget) {}
    kit::PipelineID id() const override { return PipelineID::documentConvert; }
    QString title() const override { return QString::fromLatin1(kit::label(m_pdfTarget).data()); }
    QString symbol() const override { return "doc.on.doc"; }
    bool accepts(const QList<QUrl>&) const override { return m_pdfTarget == kit::DocumentFormat::rtf; }
    services::PipelineOutcome run(const QList<QUrl>&, const QString&,
                                  const services::ProgressReporter&) const override {
        return QList<QUrl>{};
    }
    // Makes a new object and leaves this one as it was, so the registered action keeps its docx
    // target whatever options a caller passes.
    services::PipelineHandle configured(const services::DropOptions& options) const override {
        return std::make_shared<OptionsPipeline>(options.pdfTarget());
    }

private:
    kit::DocumentFormat m_pdfTarget;
};

TEST(PipelineRegistry, LanesAreTheConfiguredActions) {
    const services::PipelineRegistry registry({std::make_shared<OptionsPipeline>()});
    const auto urls = files({"a.pdf"});
    // Default options don't select rtf, so the configured copy declines and no lane is left.
    EXPECT_EQ(titlesOf(registry.lanes(urls, std::nullopt, {})), Titles{});
    EXPECT_EQ(
        titlesOf(registry.lanes(urls, std::nullopt, {kit::DocumentFormat::rtf, kit::DocumentFormat::pdf})),
        Titles{"RTF"});
    // Still "Word", the label of the docx default: asking for lanes with rtf has not touched the
    // registered action.
    EXPECT_EQ(titlesOf(registry.all()), Titles{"Word"});
}

} // namespace
