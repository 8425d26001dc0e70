// Document conversion end to end on the real backends: LibreOffice run headless with a profile of the
// test's own, poppler, the user's paper from glibc, and files other tools made and read back.
#include "VumoPlatform/codecs/linux/ModuleBackends.h"
#include "VumoPlatform/documents/linux/LibreOfficeConverter.h"
#include "VumoPlatform/documents/linux/LocalePaperSource.h"
#include "VumoServices/pipelines/DocumentConvertPipeline.h"
#include "VumoServices/pipelines/SystemDocumentWorker.h"
#include "support/ByteSafeTemporaryDir.h"
#include "support/RunTool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using namespace vumo;
using kit::DocumentFormat;
using test::runToolOrFail;

namespace {

// Lines every document of these tests holds, non-ASCII included.
const QStringList knownLines{QStringLiteral("Quarterly report"), QStringLiteral("Café prices rose by 3 %"),
                             QStringLiteral("Next meeting: Friday")};

// Gives each test a scratch folder with in/ and out/ and runs the document pipeline over it with
// the real converter, PDF reader and paper source. A test puts its inputs in in/, by write() or
// officeDocuments(), and passes them to convert(), which returns the pipeline's outcome unjudged.
// producedNames() expects that outcome to be a success and failureOf() expects a failure. The PDFs
// made are then read by poppler's command-line tools, so the result is checked from outside the
// code that made it.
class DocumentConversionOnLibreOffice : public ::testing::Test {
protected:
    // The members are built before this body runs, so m_dir is ready to hold the two folders.
    DocumentConversionOnLibreOffice() {
        QDir().mkpath(in());
        QDir().mkpath(out());
    }

    // Without a name this ends in a slash, ".../in/", so a file name can be appended to it
    // directly, as the test with Latin-1 names does with raw bytes.
    QString in(const QString& name = {}) const { return m_dir.filePath(QStringLiteral("in/") + name); }
    QString out(const QString& name = {}) const { return m_dir.filePath(QStringLiteral("out/") + name); }

    // Replaces a file of the same name. The QFile closes on return, so the bytes are on disk
    // before the caller hands the path to another program.
    QString write(const QString& name, const QByteArray& bytes) const {
        QFile file(in(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return in(name);
    }

    // Documents LibreOffice itself makes from the known lines, as a user's files would be made.
    QStringList officeDocuments(const QStringList& extensions) const {
        // One paragraph for each known line, so that each comes back as a line of its own when the
        // text is extracted.
        QString html = QStringLiteral("<html><body>");
        for (const QString& line : knownLines) {
            html += QStringLiteral("<p>") + line.toHtmlEscaped() + QStringLiteral("</p>");
        }
        const QString source =
            write(QStringLiteral("source.html"), (html + QStringLiteral("</body></html>")).toUtf8());
        // LibreOffice's own names for its export filters, by extension. An extension missing here
        // would give an empty filter name, so a new format needs its row first.
        const QHash<QString, QString> filters{{QStringLiteral("docx"), QStringLiteral("MS Word 2007 XML")},
                                              {QStringLiteral("odt"), QStringLiteral("writer8")},
                                              {QStringLiteral("rtf"), QStringLiteral("Rich Text Format")},
                                              {QStringLiteral("doc"), QStringLiteral("MS Word 97")}};
        QStringList made;
        for (const QString& extension : extensions) {
            // The import filter is named so that the page opens as a Writer text document, which
            // is what the export filters in the table write.
            runOffice({QStringLiteral("--infilter=HTML (StarWriter)"), QStringLiteral("--convert-to"),
                       extension + QLatin1Char(':') + filters.value(extension), QStringLiteral("--outdir"),
                       in(), source});
            // soffice keeps the base name and changes the extension, so the results lie side by
            // side as source.docx, source.odt and so on, all with one base name.
            made.append(in(QStringLiteral("source.") + extension));
            // Looks for the file itself, since a finished soffice run does not prove that one was
            // written.
            EXPECT_TRUE(QFileInfo::exists(made.last())) << made.last().toStdString();
        }
        return made;
    }

    // Runs soffice as a plain tool, apart from the converter under test. Its profile folder is
    // tool-profile while m_office has profile, so the two never share settings or a profile lock.
    // Each prepend goes to the front, so the arguments end up as -env, --headless, --norestore and
    // then the caller's.
    void runOffice(QStringList arguments) const {
        arguments.prepend(QStringLiteral("--norestore"));
        arguments.prepend(QStringLiteral("--headless"));
        // UserInstallation takes a URL, not a path, hence the conversion.
        arguments.prepend(QStringLiteral("-env:UserInstallation=") +
                          QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("tool-profile"))).toString());
        runToolOrFail(QStringLiteral("/usr/bin/soffice"), arguments, vumo::test::slowToolMs);
    }

    // Takes two targets because the pipeline picks by input: a PDF goes to pdfTarget and the other
    // documents go to textTarget. With docx and pdf, for example, letter.rtf becomes letter.pdf.
    services::PipelineOutcome convert(const QStringList& paths, DocumentFormat pdfTarget,
                                      DocumentFormat textTarget) {
        QList<QUrl> urls;
        for (const QString& path : paths) {
            urls.append(QUrl::fromLocalFile(path));
        }
        const services::DocumentConvertPipeline pipeline(m_worker, m_paper, pdfTarget, textTarget);
        return pipeline.run(urls, out(), {});
    }

    // On a failed outcome this records the pipeline's message as a test failure and returns an
    // empty list, so the caller's comparison fails too, with the reason already printed.
    QStringList producedNames(const services::PipelineOutcome& outcome) const {
        if (const auto* failure = std::get_if<services::PipelineFailure>(&outcome)) {
            ADD_FAILURE() << services::failureMessage(*failure).toStdString();
            return {};
        }
        QStringList names;
        for (const QUrl& url : std::get<QList<QUrl>>(outcome)) {
            names.append(url.fileName());
        }
        return names;
    }

    // A success gives a fixed phrase instead of an empty string, so a mismatch in the test log
    // shows plainly that nothing failed.
    static QString failureOf(const services::PipelineOutcome& outcome) {
        const auto* failure = std::get_if<services::PipelineFailure>(&outcome);
        return failure ? services::failureMessage(*failure) : QStringLiteral("(no failure)");
    }

    // The lines of text a PDF holds, and its page count and size.
    static QStringList pdfLines(const QString& pdf) {
        QStringList lines = runToolOrFail(QStringLiteral("/usr/bin/pdftotext"), {pdf, QStringLiteral("-")})
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // pdftotext ends each page with a form feed, which trimmed() counts as white space. After
        // "Next meeting: Friday" the last item is a lone form feed, and it becomes empty here.
        for (QString& line : lines) {
            line = line.trimmed();
        }
        // A null QString equals an empty one, so this drops the lines that trimming has emptied.
        lines.removeAll(QString());
        lines.removeAll(QStringLiteral("\f"));
        return lines;
    }
    // Without a page range pdfinfo gives the page count and a single page size, that of the first
    // page.
    static QString pdfInfo(const QString& pdf) {
        return runToolOrFail(QStringLiteral("/usr/bin/pdfinfo"), {pdf});
    }

    // Must stay the first member: m_office takes its profile path from it, and members are
    // destroyed in reverse order, so the folder outlives the converter.
    test::ByteSafeTemporaryDir m_dir;
    platform::LibreOfficeConverter m_office{m_dir.filePath(QStringLiteral("profile"))};
    platform::ModulePdfTextReader m_pdfs;
    platform::LocalePaperSource m_paper;
    // Built from m_office and m_pdfs, so it has to be declared after both.
    services::SystemDocumentWorker m_worker{m_office, m_pdfs};
};

TEST_F(DocumentConversionOnLibreOffice, OfficeDocumentsBecomePagedPdfsOnTheirOwnPaper) {
    const QStringList documents = officeDocuments(
        {QStringLiteral("docx"), QStringLiteral("odt"), QStringLiteral("rtf"), QStringLiteral("doc")});
    const auto outcome = convert(documents, DocumentFormat::docx, DocumentFormat::pdf);
    // All four inputs have the base name source. The first PDF takes source.pdf and the others are
    // numbered from 1, so none overwrites another.
    EXPECT_EQ(producedNames(outcome),
              (QStringList{QStringLiteral("source.pdf"), QStringLiteral("source-1.pdf"),
                           QStringLiteral("source-2.pdf"), QStringLiteral("source-3.pdf")}));
    for (const QString& name : {QStringLiteral("source.pdf"), QStringLiteral("source-1.pdf"),
                                QStringLiteral("source-2.pdf"), QStringLiteral("source-3.pdf")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(pdfLines(out(name)), knownLines);
        const QString info = pdfInfo(out(name));
        // The newline in the pattern ends the number, so a count of 10 or 12 does not pass for 1.
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))))
            << info.toStdString();
        // LibreOffice's documents carry A4, stated to 0.01 inch: it is taken as A4 exactly.
        EXPECT_TRUE(info.contains(
            QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts"))))
            << info.toStdString();
    }
}

// The pipeline writes the documents and LibreOffice, run separately, reads them. Text that only
// our own reader could find again would therefore not pass.
TEST_F(DocumentConversionOnLibreOffice, OurDocumentsReadBackAsTheTextTheyWereMadeFrom) {
    const QString text = write(QStringLiteral("notes.txt"), knownLines.join(QLatin1Char('\n')).toUtf8());
    QStringList made;
    for (const auto& [target, extension] : {std::pair{DocumentFormat::docx, QStringLiteral("docx")},
                                            std::pair{DocumentFormat::rtf, QStringLiteral("rtf")},
                                            std::pair{DocumentFormat::odt, QStringLiteral("odt")}}) {
        // The input is text, so the second target applies. The extensions differ, so no output
        // needs a number.
        EXPECT_EQ(producedNames(convert({text}, DocumentFormat::docx, target)),
                  QStringList{QStringLiteral("notes.") + extension});
        made.append(out(QStringLiteral("notes.") + extension));
    }
    // All three share a base name, so each goes back through LibreOffice on its own.
    for (const QString& path : made) {
        SCOPED_TRACE(path.toStdString());
        // Each pass writes the same back/notes.txt, so it has to be read before the next document
        // is converted.
        runOffice({QStringLiteral("--convert-to"), QStringLiteral("txt:Text (encoded):UTF8"),
                   QStringLiteral("--outdir"), m_dir.filePath(QStringLiteral("back")), path});
        QFile back(m_dir.filePath(QStringLiteral("back/notes.txt")));
        ASSERT_TRUE(back.open(QIODevice::ReadOnly));
        QString read = QString::fromUtf8(back.readAll());
        // A text export may open with a byte order mark, which would otherwise count as part of
        // the first line and spoil the comparison.
        read.remove(QChar(0xFEFF));
        // Either kind of line ending is accepted, and the empty part after a final line break is
        // skipped.
        EXPECT_EQ(read.split(QRegularExpression(QStringLiteral("\\r?\\n")), Qt::SkipEmptyParts), knownLines);
    }
}

TEST_F(DocumentConversionOnLibreOffice, DocumentsThatCannotBeConvertedSayWhy) {
    // A PDF that needs a password, one made of pictures only, and a file that only calls itself a PDF.
    write(QStringLiteral("plain.txt"), "Secret plans");
    // The file to be locked starts as a good PDF from the pipeline, so the password is the one
    // thing that stands in the way of reading it.
    const auto paged = convert({in(QStringLiteral("plain.txt"))}, DocumentFormat::docx, DocumentFormat::pdf);
    ASSERT_EQ(producedNames(paged), QStringList{QStringLiteral("plain.pdf")});
    // The first two words after --encrypt are the user and the owner password, then comes the key
    // length. The user password is not empty, so the file cannot be opened without it.
    runToolOrFail(QStringLiteral("/usr/bin/qpdf"),
                  {QStringLiteral("--encrypt"), QStringLiteral("user"), QStringLiteral("owner"),
                   QStringLiteral("256"), QStringLiteral("--"), out(QStringLiteral("plain.pdf")),
                   in(QStringLiteral("locked.pdf"))});
    runToolOrFail(QStringLiteral("/usr/bin/convert"),
                  {QStringLiteral("-size"), QStringLiteral("200x100"), QStringLiteral("xc:gray"),
                   in(QStringLiteral("page.png"))});
    // The page holds a plain grey picture and no text at all, as a scanned sheet would.
    runToolOrFail(QStringLiteral("/usr/bin/img2pdf"),
                  {in(QStringLiteral("page.png")), QStringLiteral("-o"), in(QStringLiteral("scan.pdf"))});
    write(QStringLiteral("fake.pdf"), "just words");
    // A picture and a text file that only call themselves Word documents.
    {
        QFile png(in(QStringLiteral("page.png")));
        ASSERT_TRUE(png.open(QIODevice::ReadOnly));
        write(QStringLiteral("photo.docx"), png.readAll());
    }
    write(QStringLiteral("letter.docx"), "Dear Sir, this is plain text.");

    struct Row {
        QString file;
        QString message;
    };
    const Row rows[] = {
        {QStringLiteral("locked.pdf"), QStringLiteral("locked.pdf is password-protected")},
        {QStringLiteral("scan.pdf"),
         QStringLiteral("No text to convert in scan.pdf \u2014 it looks like a scan")},
        {QStringLiteral("fake.pdf"), QStringLiteral("Couldn't read fake.pdf")},
        {QStringLiteral("photo.docx"), QStringLiteral("Couldn't read photo.docx")},
        {QStringLiteral("letter.docx"), QStringLiteral("Couldn't read letter.docx")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file.toStdString());
        // One pair of targets serves every row: the PDFs head for docx and the Word files for pdf.
        EXPECT_EQ(failureOf(convert({in(row.file)}, DocumentFormat::docx, DocumentFormat::pdf)), row.message);
    }
}

// Names from an old archive, in Latin-1: each document is read by its bytes, through LibreOffice and
// poppler alike, and its output is named in text.
TEST_F(DocumentConversionOnLibreOffice, DocumentsWhoseNamesAreNotTextAreConverted) {
    const QString docx = officeDocuments({QStringLiteral("docx")}).value(0);
    write(QStringLiteral("made.txt"), knownLines.join(QLatin1Char('\n')).toUtf8());
    // Renames a finished file to raw bytes and returns its URL. QString cannot carry a byte such
    // as 0xE9 that is not valid UTF-8, so the rename goes through the C function and the URL holds
    // the byte percent-encoded: caf%E9.docx. Slashes are left as they are to keep the path's
    // parts.
    const auto latin1 = [&](const QString& made, const QByteArray& name) {
        const QByteArray bytes = QFile::encodeName(in()) + name;
        EXPECT_EQ(::rename(QFile::encodeName(made).constData(), bytes.constData()), 0);
        return QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/"));
    };
    // A hex escape runs on as long as hex digits follow. Here the dot ends it, but a name with a
    // letter from a to f right after the escape would have to be split into two literals.
    const QUrl document = latin1(docx, "caf\xe9.docx");
    const QUrl text = latin1(in(QStringLiteral("made.txt")), "men\xfa.txt");
    struct Row {
        QUrl source;
        DocumentFormat target;
        QString produced;
    };
    const Row rows[] = {
        {document, DocumentFormat::pdf, QStringLiteral("caf\uFFFD.pdf")},
        {text, DocumentFormat::odt, QStringLiteral("men\uFFFD.odt")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.produced.toStdString());
        // Built here instead of through convert(), which takes its paths as QString and would lose
        // the bytes.
        const services::DocumentConvertPipeline pipeline(m_worker, m_paper, DocumentFormat::docx, row.target);
        EXPECT_EQ(producedNames(pipeline.run({row.source}, out(), {})), QStringList{row.produced});
    }
    EXPECT_EQ(pdfLines(out(QStringLiteral("caf\uFFFD.pdf"))), knownLines);
    // The PDF's text, read by poppler from a name that is not text either.
    const QUrl pdf = latin1(out(QStringLiteral("caf\uFFFD.pdf")), "r\xe9sum\xe9.pdf");
    // The source is a PDF this time, so it is the first target, txt, that decides the output.
    const services::DocumentConvertPipeline toText(m_worker, m_paper, DocumentFormat::txt,
                                                   DocumentFormat::pdf);
    // Each undecodable byte becomes one U+FFFD, so the two in this name give two.
    EXPECT_EQ(producedNames(toText.run({pdf}, out(), {})),
              QStringList{QStringLiteral("r\uFFFDsum\uFFFD.txt")});
}

// runOffice() calls soffice by its full path, but the converter depends on PATH. m_office was
// built while PATH was still whole, so the expected message also shows that the program is looked
// for when a conversion runs.
TEST_F(DocumentConversionOnLibreOffice, WithoutLibreOfficeTheUserIsToldWhatIsNeeded) {
    write(QStringLiteral("letter.rtf"), "{\\rtf1\\ansi Hello}");
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "/nonexistent");
    const auto outcome =
        convert({in(QStringLiteral("letter.rtf"))}, DocumentFormat::docx, DocumentFormat::pdf);
    // The environment belongs to the whole process, so it is put back before anything is checked.
    qputenv("PATH", path);
    EXPECT_EQ(failureOf(outcome),
              QStringLiteral("LibreOffice is needed to convert Word, RTF and ODT documents"));
}

TEST_F(DocumentConversionOnLibreOffice, TextWithoutPaperOfItsOwnIsLaidOutOnTheUsersPaper) {
    // glibc's locale sources are compiled into a private folder, as a user's own locale would be.
    const QString locales = m_dir.filePath(QStringLiteral("locales"));
    QDir().mkpath(locales);
    runToolOrFail(QStringLiteral("/usr/bin/localedef"),
                  {QStringLiteral("-i"), QStringLiteral("en_US"), QStringLiteral("-f"),
                   QStringLiteral("UTF-8"), locales + QStringLiteral("/en_US.UTF-8")});
    // qgetenv gives a null array for a variable that is not set and an empty one for a variable
    // set to nothing. The restore below relies on that difference.
    const QByteArray oldLocPath = qgetenv("LOCPATH");
    const QByteArray oldPaper = qgetenv("LC_PAPER");
    // glibc searches the folder in LOCPATH for compiled locales, so en_US.UTF-8 is found there
    // even on a machine that does not have it installed.
    qputenv("LOCPATH", locales.toUtf8());
    qputenv("LC_PAPER", "en_US.UTF-8");
    write(QStringLiteral("memo.txt"), "Letter-sized memo");
    const auto outcome = convert({in(QStringLiteral("memo.txt"))}, DocumentFormat::docx, DocumentFormat::pdf);
    oldLocPath.isNull() ? qunsetenv("LOCPATH") : qputenv("LOCPATH", oldLocPath);
    oldPaper.isNull() ? qunsetenv("LC_PAPER") : qputenv("LC_PAPER", oldPaper);

    ASSERT_EQ(producedNames(outcome), QStringList{QStringLiteral("memo.pdf")});
    const QString info = pdfInfo(out(QStringLiteral("memo.pdf")));
    // US Letter is 8.5 × 11 inches, and at 72 points an inch that is 612 × 792. A4 would show
    // about 595 × 842.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+612 x 792 pts"))))
        << info.toStdString();
    EXPECT_EQ(pdfLines(out(QStringLiteral("memo.pdf"))), QStringList{QStringLiteral("Letter-sized memo")});
}

} // namespace
