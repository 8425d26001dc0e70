/*
 * Checks how a document worker turns files into text documents and writes them back, with fakes in
 * place of the office suite and the PDF reader. Plain text and HTML are handled without the
 * converter, Word, RTF and ODT pass through it as HTML, and PDF has its own read and write calls.
 * Results are variants of a success value or a pipeline error, which a helper flattens into text
 * and message for the tables. Converter answers must be queued before the call that uses them, and
 * the recorded calls show whether the office suite was asked and with what.
 */
#include "VumoServices/pipelines/SystemDocumentWorker.h"
#include "VumoPlatform/documents/fake/FakeOfficeConverter.h"
#include "VumoPlatform/documents/fake/FakePdfTextReader.h"

#include "PipelineTestSupport.h"

#include <QFontDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

using namespace vumo;
using kit::DocumentFormat;
using platform::OfficeConversion;
using platform::OfficeFormat;
using platform::PdfText;
using Status = platform::OfficeConversion::Status;

namespace {

// Expected both when reading and when writing, as either direction needs the converter.
const char* const officeMissing = "LibreOffice is needed to convert Word, RTF and ODT documents";

// A page rule and a paragraph, as the office suite writes them.
const QByteArray officeHtml =
    "<!DOCTYPE html><html><head><meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"/>"
    "<style type=\"text/css\">@page { size: 8.5in 11in; margin-left: 1in; margin-right: 0.5in; "
    "margin-top: 0.79in }</style></head><body><p>Gr\xC3\xBC\xC3\x9F"
    "e from <b>Word</b></p></body></html>";

// A result in comparable form: a success fills the text and leaves the error empty, a failure does
// the reverse.
struct Converted {
    std::string text;
    std::string error;
};

class SystemDocumentWorkerTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // The success type differs between the read calls, so the caller passes a function that takes
    // the plain text out of the whole variant. It runs only when no error is held, which is what
    // lets it call std::get without a check.
    template <typename Result, typename Text>
    static Converted outcome(Result& result, Text text) {
        if (const auto* error = std::get_if<services::PipelineError>(&result)) {
            return {"", error->errorDescription().toStdString()};
        }
        return {text(result).toStdString(), ""};
    }

    QTemporaryDir m_dir;
    platform::FakeOfficeConverter m_converter;
    platform::FakePdfTextReader m_pdfText;
    // Declared after the fakes because members are built in order and the worker is given both.
    // Tests fill the fakes after this point and the worker sees the change.
    services::SystemDocumentWorker m_worker{m_converter, m_pdfText};
};

// EXPECT_EQ needs this, as a plain struct has no equality of its own.
bool operator==(const Converted& a, const Converted& b) {
    return a.text == b.text && a.error == b.error;
}

// GoogleTest finds this by name and uses it for failure messages; without it a mismatch would be
// printed as raw bytes.
void PrintTo(const Converted& converted, std::ostream* out) {
    *out << "text \"" << converted.text << "\", error \"" << converted.error << "\"";
}

TEST_F(SystemDocumentWorkerTest, PdfPagesAreJoinedByALineFeedAndAScanHasNoText) {
    using Pages = std::vector<std::optional<QString>>;
    // A page without text adds nothing, so One, none, Three gives "One\nThree". An empty page
    // still takes its line feed, giving "One\n\nThree", but not before the first text: none,
    // empty, Three is just "Three". No-break, em and ideographic spaces count as white space, so a
    // document made of those is reported as a scan.
    const struct {
        const char* name;
        PdfText pdf;
        Converted result;
    } rows[] = {
        {"two pages", {PdfText::Status::read, Pages{"One", "Two"}}, {"One\nTwo", ""}},
        {"a missing middle page",
         {PdfText::Status::read, Pages{"One", std::nullopt, "Three"}},
         {"One\nThree", ""}},
        {"an empty middle page", {PdfText::Status::read, Pages{"One", "", "Three"}}, {"One\n\nThree", ""}},
        {"nothing before the first text",
         {PdfText::Status::read, Pages{std::nullopt, "", "Three"}},
         {"Three", ""}},
        {"lines within a page", {PdfText::Status::read, Pages{"a\nb", "c"}}, {"a\nb\nc", ""}},
        {"no pages",
         {PdfText::Status::read, Pages{}},
         {"", "No text to convert in f.pdf \xE2\x80\x94 it looks like a scan"}},
        {"only white space",
         {PdfText::Status::read, Pages{" \t", std::nullopt, "\n\u00A0\u2003\u3000"}},
         {"", "No text to convert in f.pdf \xE2\x80\x94 it looks like a scan"}},
        {"locked", {PdfText::Status::locked, {}}, {"", "f.pdf is password-protected"}},
        {"no PDF", {PdfText::Status::notPdf, {}}, {"", "Couldn't read f.pdf"}},
    };
    for (const auto& row : rows) {
        // The fake looks answers up by file name alone, while the worker is given the full path.
        m_pdfText.textByName["f.pdf"] = row.pdf;
        auto result = m_worker.readPDF(path("f.pdf"));
        EXPECT_EQ(outcome(result, [](auto& r) { return std::get<0>(r)->toPlainText(); }), row.result)
            << row.name;
    }
    // The reader must get the full path, not the bare name that appears in the error messages.
    EXPECT_EQ(m_pdfText.reads().back(), path("f.pdf"));
    EXPECT_TRUE(m_converter.calls().empty());
}

TEST_F(SystemDocumentWorkerTest, EachFormatIsReadItsOwnWay) {
    // Columns are the file, its bytes, the converter's queued answers, the expected outcome and
    // the format the converter should be told, or nothing when it must not be called. The bytes
    // \x93, \x94 and \xE9 are curly quotes and é in Windows-1252 but not valid UTF-8, so those
    // rows show the fallback. READ.TEXT and old.DOC show that the extension's case is ignored. A
    // PDF is refused here because it is read through readPDF.
    const struct {
        const char* name;
        QString file;
        QByteArray bytes;
        std::vector<OfficeConversion> answers;
        Converted result;
        std::optional<OfficeFormat> convertedFrom;
    } rows[] = {
        {"plain text in Windows-1252",
         "notes.txt",
         "\x93Hi\x94 caf\xE9\nline 2",
         {},
         {"“Hi” café\nline 2", ""},
         std::nullopt},
        {"the other plain-text extension", "READ.TEXT", "plain", {}, {"plain", ""}, std::nullopt},
        {"HTML",
         "page.html",
         "<html><body><p>Hello <b>there</b></p><p>again</p></body></html>",
         {},
         {"Hello there\nagain", ""},
         std::nullopt},
        {"HTML in the encoding it declares",
         "page.htm",
         "<html><head><meta charset=\"windows-1252\"></head><body>caf\xE9</body></html>",
         {},
         {"café", ""},
         std::nullopt},
        {"HTML declaring nothing, not UTF-8", "old.html", "<p>caf\xE9</p>", {}, {"café", ""}, std::nullopt},
        {"Word",
         "letter.docx",
         "DOCX",
         {{Status::converted, officeHtml}},
         {"Grüße from Word", ""},
         OfficeFormat::docx},
        {"Word 97",
         "old.DOC",
         "DOC",
         {{Status::converted, officeHtml}},
         {"Grüße from Word", ""},
         OfficeFormat::doc},
        {"RTF",
         "memo.rtf",
         "{\\rtf1}",
         {{Status::converted, officeHtml}},
         {"Grüße from Word", ""},
         OfficeFormat::rtf},
        {"ODT",
         "report.odt",
         "ODT",
         {{Status::converted, officeHtml}},
         {"Grüße from Word", ""},
         OfficeFormat::odt},
        {"a damaged document",
         "letter.docx",
         "DOCX",
         {{Status::failed, {}}},
         {"", "Couldn't read letter.docx"},
         OfficeFormat::docx},
        {"a conversion that took too long",
         "memo.rtf",
         "{\\rtf1}",
         {{Status::timedOut, {}}},
         {"", "Couldn't read memo.rtf"},
         OfficeFormat::rtf},
        {"no office suite",
         "report.odt",
         "ODT",
         {{Status::unavailable, {}}},
         {"", officeMissing},
         OfficeFormat::odt},
        {"no document format", "photo.png", "PNG", {}, {"", "Couldn't read photo.png"}, std::nullopt},
        {"a PDF", "paper.pdf", "%PDF-1.4", {}, {"", "Couldn't read paper.pdf"}, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        const QString file = dir.filePath(row.file);
        test::writeFile(file, row.bytes);
        // New for each row, so the call count below belongs to this file alone.
        platform::FakeOfficeConverter converter;
        converter.results.assign(row.answers.begin(), row.answers.end());
        services::SystemDocumentWorker worker(converter, m_pdfText);

        auto result = worker.read(file);
        EXPECT_EQ(outcome(result, [](auto& r) { return std::get<0>(r).text->toPlainText(); }), row.result);
        const auto calls = converter.calls();
        // An ASSERT, because the checks below index the first call and would read past the end if
        // there were none.
        ASSERT_EQ(calls.size(), row.convertedFrom ? 1u : 0u);
        if (row.convertedFrom) {
            // The converter gets the file's bytes unchanged, and HTML is the target whatever the
            // source format.
            EXPECT_EQ(calls[0].input, row.bytes);
            EXPECT_EQ(calls[0].from, *row.convertedFrom);
            EXPECT_EQ(calls[0].to, OfficeFormat::html);
        }
    }
}

// The folder is treated as RTF: TXT.rtf inside it supplies the bytes, and the picture beside it is
// not sent to the converter.
TEST_F(SystemDocumentWorkerTest, AnRtfdFolderIsReadThroughItsRtfFile) {
    QDir().mkpath(path("Notes.rtfd"));
    test::writeFile(path("Notes.rtfd/TXT.rtf"), "{\\rtf1 inside}");
    test::writeFile(path("Notes.rtfd/picture.png"), "PNG");
    m_converter.results.push_back({Status::converted, "<p>inside</p>"});
    auto read = m_worker.read(path("Notes.rtfd"));
    EXPECT_EQ(outcome(read, [](auto& r) { return std::get<0>(r).text->toPlainText(); }),
              (Converted{"inside", ""}));
    ASSERT_EQ(m_converter.calls().size(), 1u);
    EXPECT_EQ(m_converter.calls()[0].input, "{\\rtf1 inside}");
    EXPECT_EQ(m_converter.calls()[0].from, OfficeFormat::rtf);

    // This folder exists but has no TXT.rtf, so it must fail just like the folder that is missing
    // altogether.
    QDir().mkpath(path("Empty.rtfd"));
    for (const char* missing : {"Empty.rtfd", "Gone.rtfd", "gone.txt", "gone.docx"}) {
        auto failed = m_worker.read(path(missing));
        EXPECT_EQ(outcome(failed, [](auto&) { return QString(); }).error,
                  "Couldn't read " + std::string(missing));
    }
    // Still one call, from the successful read: a missing file is noticed before the office suite
    // is asked, even for gone.docx.
    EXPECT_EQ(m_converter.calls().size(), 1u);
}

TEST_F(SystemDocumentWorkerTest, DocumentsTakeTheSystemFontAt12PointsAndTheirOwnPages) {
    test::writeFile(path("a.txt"), "text");
    test::writeFile(path("b.docx"), "DOCX");
    // One answer is enough, as b.docx is the one file here that goes through the converter.
    m_converter.results.push_back({Status::converted, officeHtml});
    m_pdfText.textByName["c.pdf"] = {PdfText::Status::read, {QStringLiteral("pdf")}};
    const QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);

    // std::get throws if the variant holds an error, so a failed read ends the test here. The
    // result is moved out into a local, which keeps the document alive for the checks below.
    auto text = std::get<services::DocumentWorker::Read>(m_worker.read(path("a.txt")));
    auto word = std::get<services::DocumentWorker::Read>(m_worker.read(path("b.docx")));
    auto pdf = std::get<std::unique_ptr<QTextDocument>>(m_worker.readPDF(path("c.pdf")));
    // Borrowed pointers; the three locals above still own the documents.
    for (const QTextDocument* document : {text.text.get(), word.text.get(), pdf.get()}) {
        EXPECT_EQ(document->defaultFont().family(), system.family());
        EXPECT_EQ(document->defaultFont().pointSizeF(), 12);
    }
    // Plain text says nothing about its page, so its attributes stay at their defaults. The Word
    // values are in points, 72 to the inch, with margins in the order top, left, bottom, right:
    // 0.79 in is 56.88, 1 in is 72 and 0.5 in is 36.
    EXPECT_EQ(text.attributes, services::DocumentAttributes{});
    // 8.5 × 11 inches is Letter; the bottom margin is not given.
    EXPECT_EQ(word.attributes, (services::DocumentAttributes{QSizeF(612, 792), 56.88, 72, std::nullopt, 36}));
}

TEST_F(SystemDocumentWorkerTest, PagingUsesTheDocumentsPageElseTheFallbackPaper) {
    test::writeFile(path("a.txt"), "text");
    test::writeFile(path("b.docx"), "DOCX");
    m_converter.results.push_back({Status::converted, officeHtml});
    // A5 in points, chosen to differ from the Letter page in the Word sample so that the two
    // sources cannot be confused.
    const QSizeF a5(419.53, 595.28);

    auto text = std::get<services::DocumentWorker::Paged>(m_worker.readForPaging(path("a.txt"), a5));
    // With no page of its own the text takes the fallback paper and a margin of 72 points, one
    // inch, on each side.
    EXPECT_EQ(text.page, (platform::PageGeometry{a5, 72, 72, 72, 72}));
    EXPECT_EQ(text.text->toPlainText(), "text");
    auto word = std::get<services::DocumentWorker::Paged>(m_worker.readForPaging(path("b.docx"), a5));
    // The fallback works value by value: the document's size and three margins are kept, and just
    // the absent bottom margin becomes 72.
    EXPECT_EQ(word.page, (platform::PageGeometry{QSizeF(612, 792), 56.88, 72, 72, 36}));

    auto missing = m_worker.readForPaging(path("gone.txt"), a5);
    EXPECT_EQ(outcome(missing, [](auto&) { return QString(); }).error, "Couldn't read gone.txt");
}

TEST_F(SystemDocumentWorkerTest, WritingTakesEachFormatsRoute) {
    const QString words = QStringLiteral("Grüße\nsecond line");
    // The two formats that need no converter queue no answers and expect no call, and so do the
    // two refused ones. The failed conversion carries the bytes "half" to show that output from a
    // failure is never put in the file. For HTML the expected bytes merely say that a file is
    // written; its content is checked separately.
    const struct {
        const char* name;
        DocumentFormat format;
        std::vector<OfficeConversion> answers;
        std::optional<OfficeFormat> convertedTo;
        std::string error;
        // What the file holds, or "" when none is written.
        QByteArray written;
    } rows[] = {
        {"plain text in UTF-8", DocumentFormat::txt, {}, std::nullopt, "", words.toUtf8()},
        {"HTML", DocumentFormat::html, {}, std::nullopt, "", "<html>"},
        {"Word", DocumentFormat::docx, {{Status::converted, "DOCX"}}, OfficeFormat::docx, "", "DOCX"},
        {"Word 97", DocumentFormat::doc, {{Status::converted, "DOC"}}, OfficeFormat::doc, "", "DOC"},
        {"RTF", DocumentFormat::rtf, {{Status::converted, "{\\rtf1}"}}, OfficeFormat::rtf, "", "{\\rtf1}"},
        {"ODT", DocumentFormat::odt, {{Status::converted, "ODT"}}, OfficeFormat::odt, "", "ODT"},
        {"a failed conversion",
         DocumentFormat::docx,
         {{Status::failed, "half"}},
         OfficeFormat::docx,
         "Couldn't write out.docx",
         ""},
        {"a conversion that took too long",
         DocumentFormat::rtf,
         {{Status::timedOut, {}}},
         OfficeFormat::rtf,
         "Couldn't write out.docx",
         ""},
        {"no office suite",
         DocumentFormat::odt,
         {{Status::unavailable, {}}},
         OfficeFormat::odt,
         officeMissing,
         ""},
        {"PDF is not written as text",
         DocumentFormat::pdf,
         {},
         std::nullopt,
         "Those files aren't supported here",
         ""},
        {"nor is RTFD", DocumentFormat::rtfd, {}, std::nullopt, "Those files aren't supported here", ""},
    };
    QTextDocument document;
    document.setPlainText(words);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        // The destination has no extension and differs from the name passed for messages. The
        // format must therefore come from the argument, and errors must speak of out.docx, not of
        // part.
        const QString destination = dir.filePath("part");
        platform::FakeOfficeConverter converter;
        converter.results.assign(row.answers.begin(), row.answers.end());
        services::SystemDocumentWorker worker(converter, m_pdfText);

        const auto error = worker.write(document, destination, row.format, "out.docx");
        EXPECT_EQ(error ? error->errorDescription().toStdString() : "", row.error);
        if (row.written.isEmpty()) {
            // Lists the whole folder rather than testing one path, so a temporary file left behind
            // would fail the row too.
            EXPECT_EQ(test::entriesOf(dir.path()), std::vector<std::string>{});
        } else if (row.format == DocumentFormat::html) {
            // Qt writes a full page with styles of its own, so only fragments are compared. Each
            // line becomes a separate paragraph, which is why just the first line, "Grüße", is
            // searched for.
            const QByteArray html = test::contentsOf(destination);
            EXPECT_TRUE(html.contains("<html>")) << html.toStdString();
            EXPECT_TRUE(html.contains(words.section('\n', 0, 0).toUtf8())) << html.toStdString();
        } else {
            EXPECT_EQ(test::contentsOf(destination), row.written);
        }
        const auto calls = converter.calls();
        ASSERT_EQ(calls.size(), row.convertedTo ? 1u : 0u);
        if (row.convertedTo) {
            // The reverse of reading: HTML is now the source and the row's format the target.
            EXPECT_EQ(calls[0].from, OfficeFormat::html);
            EXPECT_EQ(calls[0].to, *row.convertedTo);
            // The office suite gets the whole document, styles and all, as UTF-8 HTML.
            EXPECT_EQ(calls[0].input, document.toHtml().toUtf8());
        }
    }
}

TEST_F(SystemDocumentWorkerTest, AnUnwritableDestinationFailsWithTheOutputsNameAndTheSystemsReason) {
    QTextDocument document;
    document.setPlainText(QStringLiteral("text"));
    // The parent folder does not exist, so opening the file fails with ENOENT.
    const QString nowhere = path("missing/part");
    // Taken from the C library, as the wording of a system error can vary with platform and
    // locale.
    const std::string reason = std::strerror(ENOENT);
    // The RTF case queues no converter answer, yet it must report the system's reason like the
    // other two.
    for (const DocumentFormat format : {DocumentFormat::txt, DocumentFormat::html, DocumentFormat::rtf}) {
        const auto error = m_worker.write(document, nowhere, format, "Report.rtf");
        EXPECT_EQ(error ? error->errorDescription().toStdString() : "",
                  "Couldn't write Report.rtf: " + reason);
    }
    // PDF output goes through a separate call, but its failure must have the same wording.
    const auto error = m_worker.writePDF(document, {QSizeF(612, 792)}, nowhere, "Report.pdf");
    EXPECT_EQ(error ? error->errorDescription().toStdString() : "", "Couldn't write Report.pdf: " + reason);
}

TEST_F(SystemDocumentWorkerTest, APdfIsWrittenOnThePage) {
    QTextDocument document;
    document.setPlainText(QStringLiteral("text"));
    // An empty optional means success. The braces give just the paper size, US Letter in points,
    // and leave the margins at their defaults.
    EXPECT_EQ(m_worker.writePDF(document, {QSizeF(612, 792)}, path("out.pdf"), "out.pdf"), std::nullopt);
    // Checks the signature that opens a PDF; the rest of the bytes is left to Qt.
    EXPECT_TRUE(test::contentsOf(path("out.pdf")).startsWith("%PDF"));
}

} // namespace
