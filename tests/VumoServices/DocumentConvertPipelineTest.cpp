/*
 * Checks how DocumentConvertPipeline picks a target format from the input names, and how it then
 * reads and writes each file through a worker. A fake worker logs its calls, which stepsOf turns
 * into short text lines so a whole run can be compared at once, and a fake paper source counts how
 * often it is asked. The first tests cover the choice of target and the reconfigured copy. The
 * fixture tests then cover full runs, runs that fail midway and runs refused before any reading.
 */
#include "VumoServices/pipelines/DocumentConvertPipeline.h"
#include "VumoPlatform/documents/fake/FakePaperSource.h"
#include "VumoServices/pipelines/fake/FakeDocumentWorker.h"

#include "PipelineTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace vumo;
using kit::DocumentFormat;
using services::FakeDocumentWorker;
using services::PipelineError;
using Entries = std::vector<test::ProgressLog::Entry>;
using Names = std::vector<std::string>;
using Steps = std::vector<std::string>;

namespace {

// Only builds the URLs and creates no file. fromLocalFile treats the text as a path, so the # and
// ? in "a #1?.txt" stay part of the name instead of starting a fragment or a query.
QList<QUrl> files(const QString& folder, const QStringList& names) {
    QList<QUrl> urls;
    for (const QString& name : names) {
        urls.append(QUrl::fromLocalFile(folder + "/" + name));
    }
    return urls;
}

// A size of 612 by 792 becomes "612x792", and decimals are kept, as in "595.28x841.89".
std::string sizeText(const QSizeF& size) {
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString();
}

// One worker call as a line: the operation, its file name, and what it was given that matters here.
std::string stepOf(const FakeDocumentWorker::Call& call) {
    using Operation = FakeDocumentWorker::Operation;
    const std::string name = call.name.toStdString();
    // Optional fields are read only under the operation that needs them: a write call must carry a
    // format and a writePDF call a page. The fallback paper may be absent and then reads "none".
    switch (call.operation) {
    case Operation::read:
        return "read " + name;
    case Operation::readPDF:
        return "readPDF " + name;
    case Operation::readForPaging:
        return "readForPaging " + name + " " + (call.fallbackPaper ? sizeText(*call.fallbackPaper) : "none");
    case Operation::write:
        return "write " + name + " as " + std::string(kit::rawValue(*call.format));
    case Operation::writePDF:
        return "writePDF " + name + " on " + sizeText(call.page->paper);
    }
    return "?";
}

// Keeps the order of the calls, so comparing the list also proves that each input is written
// before the next one is read.
Steps stepsOf(const FakeDocumentWorker& worker) {
    Steps steps;
    for (const auto& call : worker.calls()) {
        steps.push_back(stepOf(call));
    }
    return steps;
}

TEST(DocumentConvertPipeline, TheTargetDecidesTheLaneItsTitleAndItsSymbol) {
    const auto docx = DocumentFormat::docx;
    const auto pdf = DocumentFormat::pdf;
    // The target is empty when PDFs are mixed with documents, when a file has no known document
    // format, when there are no files, or when nothing would change. With docx as the text target,
    // two .docx files give no target, but a .docx beside an .rtf gives docx because the .rtf still
    // needs converting. RTFD is accepted as an input, yet gives no target when it is the chosen
    // output.
    const struct {
        const char* name;
        DocumentFormat pdfTarget, textTarget;
        QStringList files;
        std::optional<DocumentFormat> target;
        const char* title;
        const char* symbol;
    } rows[] = {
        {"a PDF becomes the PDF target", docx, pdf, {"Notes.pdf"}, docx, "To Word", "doc.text"},
        {"documents become the text target", docx, pdf, {"a.rtf", "b.html"}, pdf, "To PDF", "doc.richtext"},
        {"PDFs mixed with documents", docx, pdf, {"a.pdf", "b.docx"}, std::nullopt, "Convert", "doc.on.doc"},
        {"one file of no document format",
         docx,
         pdf,
         {"a.docx", "b.pages"},
         std::nullopt,
         "Convert",
         "doc.on.doc"},
        {"a picture", docx, pdf, {"photo.png"}, std::nullopt, "Convert", "doc.on.doc"},
        {"no extension", docx, pdf, {"README"}, std::nullopt, "Convert", "doc.on.doc"},
        {"nothing", docx, pdf, {}, std::nullopt, "Convert", "doc.on.doc"},
        {"any letter case", docx, pdf, {"REPORT.DOCX"}, pdf, "To PDF", "doc.richtext"},
        {"the extra extensions", docx, pdf, {"page.htm", "readme.text"}, pdf, "To PDF", "doc.richtext"},
        {"an RTFD folder", docx, pdf, {"Notes.rtfd/"}, pdf, "To PDF", "doc.richtext"},
        {"URL characters in the name", docx, pdf, {"a #1?.txt"}, pdf, "To PDF", "doc.richtext"},
        {"every input in the target format already",
         docx,
         docx,
         {"a.docx", "b.docx"},
         std::nullopt,
         "Convert",
         "doc.on.doc"},
        {"the target format beside another", docx, docx, {"a.docx", "b.rtf"}, docx, "To Word", "doc.text"},
        {"PDFs to PDF", pdf, pdf, {"a.pdf"}, std::nullopt, "Convert", "doc.on.doc"},
        {"an RTFD text target", docx, DocumentFormat::rtfd, {"a.txt"}, std::nullopt, "Convert", "doc.on.doc"},
        {"an RTFD PDF target", DocumentFormat::rtfd, pdf, {"a.pdf"}, std::nullopt, "Convert", "doc.on.doc"},
        {"PDFs to text",
         DocumentFormat::txt,
         pdf,
         {"a.pdf", "b.PDF"},
         DocumentFormat::txt,
         "To Text",
         "doc.text"},
        {"to RTF", docx, DocumentFormat::rtf, {"a.odt"}, DocumentFormat::rtf, "To RTF", "doc.text"},
        {"to ODT", docx, DocumentFormat::odt, {"a.doc"}, DocumentFormat::odt, "To ODT", "doc.text"},
        {"to HTML", docx, DocumentFormat::html, {"a.txt"}, DocumentFormat::html, "To HTML", "doc.text"},
    };
    // Shared by all rows on purpose: the check after the loop proves that choosing a target, title
    // or symbol never calls the worker.
    FakeDocumentWorker worker;
    platform::FakePaperSource paper;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const services::DocumentConvertPipeline pipeline(worker, paper, row.pdfTarget, row.textTarget);
        const auto urls = files("/home/me", row.files);
        EXPECT_EQ(pipeline.target(urls), row.target);
        // Accepting files and having a target must agree. Without a target, the title and symbol
        // fall back to "Convert" and "doc.on.doc".
        EXPECT_EQ(pipeline.accepts(urls), row.target.has_value());
        EXPECT_EQ(pipeline.titleFor(urls).toStdString(), row.title);
        EXPECT_EQ(pipeline.symbolFor(urls).toStdString(), row.symbol);
    }
    EXPECT_TRUE(worker.calls().empty());
}

TEST(DocumentConvertPipeline, TheConfiguredLaneTakesTheOptionsTargets) {
    FakeDocumentWorker worker;
    platform::FakePaperSource paper;
    const services::DocumentConvertPipeline pipeline(worker, paper, DocumentFormat::docx,
                                                     DocumentFormat::pdf);
    // The first option is the target for PDFs and the second the target for other documents. Both
    // differ from the targets given to the original pipeline, so the titles below show that both
    // were replaced.
    const auto configured = pipeline.configured({DocumentFormat::txt, DocumentFormat::rtf});
    EXPECT_EQ(configured->id(), kit::PipelineID::documentConvert);
    EXPECT_EQ(configured->titleFor(files("/home/me", {"a.pdf"})).toStdString(), "To Text");
    EXPECT_EQ(configured->titleFor(files("/home/me", {"a.docx"})).toStdString(), "To RTF");
    // The configured copy converts through the same worker.
    QTemporaryDir dir;
    test::writeFile(dir.filePath("a.docx"));
    EXPECT_EQ(test::namesOf(configured->run(files(dir.path(), {"a.docx"}), dir.filePath("out"), {})),
              Names{"a.rtf"});
    EXPECT_EQ(stepsOf(worker), (Steps{"read a.docx", "write a.rtf as rtf"}));
}

// Gives each test its own temporary folder, worker and paper source. The in and out folders are
// only paths and the fixture creates neither, so a test can check that a refused run leaves no
// output folder. Each call to run builds a new pipeline on the same worker and paper source, so
// their logs add up over the calls of one test.
class DocumentConvertPipelineTest : public ::testing::Test {
protected:
    QString in() const { return m_dir.filePath("in"); }
    QString out() const { return m_dir.filePath("out"); }
    services::PipelineOutcome run(DocumentFormat pdfTarget, DocumentFormat textTarget,
                                  const QStringList& names, const services::ProgressReporter& progress = {}) {
        const services::DocumentConvertPipeline pipeline(m_worker, m_paper, pdfTarget, textTarget);
        return pipeline.run(files(in(), names), out(), progress);
    }

    QTemporaryDir m_dir;
    FakeDocumentWorker m_worker;
    platform::FakePaperSource m_paper;
};

TEST_F(DocumentConvertPipelineTest, EachInputBecomesOneOutputInOrderUnderAFreeName) {
    const QSizeF letter(612, 792);
    // The first and second lists are the output names of two runs into the same folder, and the
    // steps belong to the first run only.
    const struct {
        const char* name;
        DocumentFormat pdfTarget, textTarget;
        std::optional<QSizeF> paper;
        QStringList inputs;
        Names first, second;
        Steps steps;
    } rows[] = {
        {"laid out on the user's paper",
         DocumentFormat::docx,
         DocumentFormat::pdf,
         letter,
         {"a.rtf", "b.html", "c.txt"},
         {"a.pdf", "b.pdf", "c.pdf"},
         {"a-1.pdf", "b-1.pdf", "c-1.pdf"},
         {"readForPaging a.rtf 612x792", "writePDF a.pdf on 612x792", "readForPaging b.html 612x792",
          "writePDF b.pdf on 612x792", "readForPaging c.txt 612x792", "writePDF c.pdf on 612x792"}},
        {"no paper in the settings",
         DocumentFormat::docx,
         DocumentFormat::pdf,
         std::nullopt,
         {"a.rtf", "b.html", "c.txt"},
         {"a.pdf", "b.pdf", "c.pdf"},
         {"a-1.pdf", "b-1.pdf", "c-1.pdf"},
         {"readForPaging a.rtf none", "writePDF a.pdf on 595.28x841.89", "readForPaging b.html none",
          "writePDF b.pdf on 595.28x841.89", "readForPaging c.txt none", "writePDF c.pdf on 595.28x841.89"}},
        {"PDFs read as text",
         DocumentFormat::docx,
         DocumentFormat::pdf,
         letter,
         {"Notes.pdf", "scan.PDF", "x.pdf"},
         {"Notes.docx", "scan.docx", "x.docx"},
         {"Notes-1.docx", "scan-1.docx", "x-1.docx"},
         {"readPDF Notes.pdf", "write Notes.docx as docx", "readPDF scan.PDF", "write scan.docx as docx",
          "readPDF x.pdf", "write x.docx as docx"}},
        {"documents read and written again in the target format",
         DocumentFormat::docx,
         DocumentFormat::docx,
         letter,
         {"a.docx", "b.rtf", "c.docx"},
         {"a.docx", "b.docx", "c.docx"},
         {"a-1.docx", "b-1.docx", "c-1.docx"},
         {"read a.docx", "write a.docx as docx", "read b.rtf", "write b.docx as docx", "read c.docx",
          "write c.docx as docx"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        FakeDocumentWorker worker;
        platform::FakePaperSource paper;
        // When this is empty, the reading step gets no fallback paper and the PDF is written on
        // 595.28x841.89. With letter set, both steps carry 612x792.
        paper.paper = row.paper;
        const services::DocumentConvertPipeline pipeline(worker, paper, row.pdfTarget, row.textTarget);
        const QString folder = dir.filePath("out");
        test::ProgressLog log;

        EXPECT_EQ(test::namesOf(pipeline.run(files(in(), row.inputs), folder, log.reporter())), row.first);
        // Progress is reported as each file starts, as its index over the count. With three files
        // that gives 0, 1/3 and 2/3, and a closing "Done" at 1.0.
        EXPECT_EQ(log.entries(), (Entries{{0.0, row.inputs[0].toStdString()},
                                          {1.0 / 3, row.inputs[1].toStdString()},
                                          {2.0 / 3, row.inputs[2].toStdString()},
                                          {1.0, "Done"}}));
        // This has to come before the second run, which adds its calls to the same worker.
        EXPECT_EQ(stepsOf(worker), row.steps);
        // The paper is asked for once per run, not once per file, and also when the target is not
        // a PDF.
        EXPECT_EQ(paper.asked(), 1);
        // The inputs don't exist on disk, and each output holds the name of its input. That ties
        // output i to input i, which the file names alone would not prove.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(test::contentsOf(folder + "/" + QString::fromStdString(row.first[i])),
                      row.inputs[i].toUtf8());
        }

        // The folder now holds the first outputs, so each name gets a number: a.pdf is taken and
        // the new file becomes a-1.pdf.
        EXPECT_EQ(test::namesOf(pipeline.run(files(in(), row.inputs), folder, {})), row.second);
        EXPECT_EQ(paper.asked(), 2);
        Names all = row.first;
        all.insert(all.end(), row.second.begin(), row.second.end());
        // The sort puts a-1.pdf before a.pdf, since a hyphen comes before a dot. Comparing the
        // full listing shows that the first outputs are still there and that no other file was
        // left in the folder.
        std::sort(all.begin(), all.end());
        EXPECT_EQ(test::entriesOf(folder), all);
    }
}

TEST_F(DocumentConvertPipelineTest, TheFirstFailureEndsTheRunAndEarlierOutputsStay) {
    // In each row the second of three inputs fails, so there is one earlier output to keep and one
    // later input that must stay untouched.
    const struct {
        const char* name;
        DocumentFormat textTarget;
        QStringList inputs;
        QString failing;
        PipelineError error;
        std::string message;
        Names left;
        Steps steps;
    } rows[] = {
        {"unreadable for paging",
         DocumentFormat::pdf,
         {"a.txt", "b.rtf", "c.txt"},
         "b.rtf",
         PipelineError::readFailed("b.rtf"),
         "Couldn't read b.rtf",
         {"a.pdf"},
         {"readForPaging a.txt none", "writePDF a.pdf on 595.28x841.89", "readForPaging b.rtf none"}},
        {"unreadable",
         DocumentFormat::rtf,
         {"a.txt", "b.docx", "c.txt"},
         "b.docx",
         PipelineError::toolFailed("LibreOffice is needed"),
         "LibreOffice is needed",
         {"a.rtf"},
         {"read a.txt", "write a.rtf as rtf", "read b.docx"}},
        {"locked PDF",
         DocumentFormat::pdf,
         {"a.pdf", "b.pdf", "c.pdf"},
         "b.pdf",
         PipelineError::locked("b.pdf"),
         "b.pdf is password-protected",
         {"a.docx"},
         {"readPDF a.pdf", "write a.docx as docx", "readPDF b.pdf"}},
        {"unwritable",
         DocumentFormat::docx,
         {"a.txt", "b.txt", "c.txt"},
         "b.docx",
         PipelineError::writeFailed("b.docx", {}),
         "Couldn't write b.docx",
         {"a.docx"},
         {"read a.txt", "write a.docx as docx", "read b.txt", "write b.docx as docx"}},
        {"unwritable PDF",
         DocumentFormat::pdf,
         {"a.txt", "b.txt", "c.txt"},
         "b.pdf",
         PipelineError::writeFailed("b.pdf", {}),
         "Couldn't write b.pdf",
         {"a.pdf"},
         {"readForPaging a.txt none", "writePDF a.pdf on 595.28x841.89", "readForPaging b.txt none",
          "writePDF b.pdf on 595.28x841.89"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        FakeDocumentWorker worker;
        // The failure is keyed by the name the worker is given, which is the input name for a read
        // and the output name for a write. So "b.docx" is the file being read in the "unreadable"
        // row, but the result of converting b.txt in the "unwritable" row.
        worker.failureByName.emplace(row.failing, row.error);
        // No paper is set here, which is why the paging steps above say "none".
        platform::FakePaperSource paper;
        const services::DocumentConvertPipeline pipeline(worker, paper, DocumentFormat::docx, row.textTarget);
        const QString folder = dir.filePath("out");
        test::ProgressLog log;

        const auto outcome = pipeline.run(files(in(), row.inputs), folder, log.reporter());
        EXPECT_EQ(test::failureOf(outcome), row.message);
        // Nothing half-written is left beside the earlier output.
        EXPECT_EQ(test::entriesOf(folder), row.left);
        // The failing call is the last step logged, and the third input never reaches the worker.
        EXPECT_EQ(stepsOf(worker), row.steps);
        // Progress ends at 1/3 with the failing file's name, and no "Done" entry follows.
        EXPECT_EQ(log.entries(),
                  (Entries{{0.0, row.inputs[0].toStdString()}, {1.0 / 3, row.inputs[1].toStdString()}}));
    }
}

TEST_F(DocumentConvertPipelineTest, WithoutInputsOrATargetNothingIsRead) {
    // No input at all has its own message. The other rows have no target, including the two .docx
    // files, which are already in the target format.
    const struct {
        QStringList inputs;
        std::string message;
    } rows[] = {
        {{}, "Nothing to work on"},
        {{"a.pdf", "b.docx"}, "Those files aren't supported here"},
        {{"a.docx", "b.docx"}, "Those files aren't supported here"},
        {{"photo.png"}, "Those files aren't supported here"},
    };
    for (const auto& row : rows) {
        test::ProgressLog log;
        const auto outcome = run(DocumentFormat::docx, DocumentFormat::docx, row.inputs, log.reporter());
        EXPECT_EQ(test::failureOf(outcome), row.message) << row.inputs.join(' ').toStdString();
    }
    // The rows share the fixture's worker and paper source, so these checks after the loop cover
    // every refused run. The refusal must come before the paper is asked for and before the output
    // folder is created.
    EXPECT_TRUE(m_worker.calls().empty());
    EXPECT_EQ(m_paper.asked(), 0);
    EXPECT_FALSE(QFileInfo::exists(out()));
}

} // namespace
