// Poppler reading PDF files written by Qt, qpdf and img2pdf.
#include "VumoPlatform/codecs/linux/ModuleBackends.h"
#include "VumoPlatform/documents/PaginatedPdf.h"
#include "support/RunTool.h"

#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace vumo::platform;
using vumo::test::runToolOrFail;

namespace {

// Qt's message handler is a plain function that carries no context of its own, so the lines it
// receives are gathered in this global. The test that uses it clears it first.
QStringList loggedLines;

// Puts the category in front of the message, so a single text filter can check both: message
// "poppler: x" logged under "vumo.platform" becomes "vumo.platform: poppler: x".
void keepLogLine(QtMsgType, const QMessageLogContext& context, const QString& message) {
    loggedLines << QStringLiteral("%1: %2").arg(QString::fromUtf8(context.category), message);
}

// What is written to the process's standard error, file descriptor 2, while it is alive.
class StandardErrorCapture {
public:
    // The original descriptor is duplicated before dup2() replaces it, otherwise there would be
    // nothing to put back. Flushing first sends text already buffered in stderr to its old
    // destination instead of into the capture. Working on the descriptor also catches what a C
    // library prints without going through Qt.
    explicit StandardErrorCapture(const QString& path)
        : m_saved(dup(STDERR_FILENO)),
          m_file(open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600)), m_path(path) {
        std::fflush(stderr);
        dup2(m_file, STDERR_FILENO);
    }
    ~StandardErrorCapture() { restore(); }
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    // Ends the capture before reading, so everything printed so far is in the file. An unreadable
    // file gives a non-empty text, so a check for "nothing printed" fails instead of passing by
    // accident.
    QByteArray written() {
        restore();
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(capture unreadable)");
    }

private:
    // Runs from both written() and the destructor. The first run sets m_saved to -1 and a second
    // one returns at once, so no descriptor is closed twice.
    void restore() {
        if (m_saved < 0) {
            return;
        }
        // Text still buffered belongs to the capture, so it has to leave the buffer while
        // descriptor 2 still points at the file.
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        close(m_file);
        m_saved = -1;
    }

    // The duplicate of the original standard error, or -1 once it has been put back.
    int m_saved;
    int m_file;
    QString m_path;
};

class PdfTextReaderOnPoppler : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Three pages, one line of text each.
    QString threePages() {
        QTextDocument document;
        document.setPlainText(QStringLiteral("page one\npage two\npage three"));
        const QString file = path("three.pdf");
        // A frame a little taller than one line.
        EXPECT_TRUE(writePaginatedPdf(document, {QSizeF(300, 144 + 20)}, file));
        return file;
    }

    // Returns the full path of the new file. The QFile closes as the function returns, so the
    // contents are on disk before the caller hands the path to the reader.
    QString written(const QString& name, const QByteArray& contents) {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return file.fileName();
    }

    ModulePdfTextReader m_reader;
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(PdfTextReaderOnPoppler, ReadsTheTextOfEveryPageInOrder) {
    const PdfText text = m_reader.read(threePages());
    ASSERT_EQ(text.status, PdfText::Status::read);
    ASSERT_EQ(text.pages.size(), 3u);
    const char* expected[] = {"page one", "page two", "page three"};
    for (std::size_t index = 0; index < 3; ++index) {
        // A page is an optional, so it is checked with ASSERT before the next line dereferences
        // it. The text is compared trimmed, as white space around the line does not matter here.
        ASSERT_TRUE(text.pages[index].has_value()) << index;
        EXPECT_EQ(text.pages[index]->trimmed().toStdString(), expected[index]);
    }
}

TEST_F(PdfTextReaderOnPoppler, APasswordLockedPdfIsLocked) {
    // qpdf takes the user password, the owner password and the key length, then the input and
    // output after "--". With a user password set, the file cannot be opened without one, and
    // read() is given nothing but the path.
    runToolOrFail(QStringLiteral("/usr/bin/qpdf"),
                  {"--encrypt", "user", "owner", "256", "--", threePages(), path("locked.pdf")});
    const PdfText text = m_reader.read(path("locked.pdf"));
    EXPECT_EQ(text.status, PdfText::Status::locked);
    EXPECT_TRUE(text.pages.empty());
}

TEST_F(PdfTextReaderOnPoppler, PicturesOnlyGiveBlankPages) {
    runToolOrFail(QStringLiteral("/usr/bin/convert"),
                  {"-size", "80x60", "xc:white", "-fill", "black", "-draw", "rectangle 10,10 70,50",
                   path("picture.png")});
    // The same picture is named twice to get two pages.
    runToolOrFail(QStringLiteral("/usr/bin/img2pdf"),
                  {path("picture.png"), path("picture.png"), "-o", path("pictures.pdf")});
    const PdfText text = m_reader.read(path("pictures.pdf"));
    ASSERT_EQ(text.status, PdfText::Status::read);
    ASSERT_EQ(text.pages.size(), 2u);
    for (const std::optional<QString>& page : text.pages) {
        // A page without text still has a value, a blank string. That keeps it distinct from an
        // optional that holds nothing.
        ASSERT_TRUE(page.has_value());
        EXPECT_TRUE(page->trimmed().isEmpty()) << page->toStdString();
    }
}

TEST_F(PdfTextReaderOnPoppler, WhatIsNoPdfIsNotPdfAndPopplerComplainsOnlyToTheLog) {
    QFile::copy(threePages(), path("three-copy.pdf"));
    QFile half(path("three-copy.pdf"));
    // Sixty bytes keep the PDF header but lose the cross-reference data at the end of the file.
    // The cut is made in a copy.
    ASSERT_TRUE(half.resize(60));
    const struct {
        const char* name;
        QString path;
    } rows[] = {
        {"a text file", written("notes.pdf", "These are notes, not a PDF.\n")},
        {"an empty file", written("empty.pdf", QByteArray())},
        {"the first bytes of a PDF", half.fileName()},
        {"a missing file", path("missing.pdf")},
    };

    QLoggingCategory::setFilterRules(QStringLiteral("vumo.platform.debug=true"));
    loggedLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepLogLine);
    StandardErrorCapture standardError(path("stderr.txt"));
    // The statuses are gathered now and checked after the handler, the filter rules and standard
    // error are back. A fatal assertion inside this loop would return early and leave the handler
    // installed for later tests.
    std::vector<PdfText::Status> statuses;
    for (const auto& row : rows) {
        statuses.push_back(m_reader.read(row.path).status);
    }
    const QByteArray printed = standardError.written();
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());

    for (std::size_t index = 0; index < std::size(rows); ++index) {
        EXPECT_EQ(statuses[index], PdfText::Status::notPdf) << rows[index].name;
    }
    EXPECT_EQ(printed.toStdString(), "");
    // The filter matches text anywhere in a line, here the category and the start of the message
    // as keepLogLine() joins them.
    EXPECT_FALSE(loggedLines.filter(QStringLiteral("vumo.platform: poppler:")).isEmpty())
        << loggedLines.join('\n').toStdString();
}
