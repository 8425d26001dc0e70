#include "VumoPlatform/documents/PaginatedPdf.h"
#include "support/RunTool.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFont>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace paginated_pdf_test {

using namespace vumo::platform;
using vumo::test::runToolOrFail;

namespace {

const QSizeF a4(595.28, 841.89);
const QSizeF letter(612, 792);

// DejaVu Sans at 12 pt puts its lines 13.97 pt apart: an A4 page with inch margins (a frame 697.89 pt
// tall) holds 49 of them, a Letter page with half-inch margins (720 pt) 51.
void useKnownFont(QTextDocument& document) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(12);
    document.setDefaultFont(font);
}

QString numberedLines(int count) {
    QStringList lines;
    for (int number = 1; number <= count; ++number) {
        lines << QStringLiteral("line %1").arg(number);
    }
    return lines.join('\n');
}

struct PdfFacts {
    int pages = -1;
    QSizeF pageSize;
};

PdfFacts pdfFacts(const QString& path) {
    const QString info = runToolOrFail(QStringLiteral("/usr/bin/pdfinfo"), {path});
    PdfFacts facts;
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    if (pages.hasMatch()) {
        facts.pages = pages.captured(1).toInt();
    }
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    if (size.hasMatch()) {
        facts.pageSize = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    }
    return facts;
}

// The non-blank lines of each page, as pdftotext reads them.
std::vector<QStringList> pageLines(const QString& path, const QStringList& range = {}) {
    const QString text =
        runToolOrFail(QStringLiteral("/usr/bin/pdftotext"), range + QStringList{"-layout", path, "-"});
    std::vector<QStringList> pages;
    const QStringList sheets = text.split('\f');
    // pdftotext ends every page with a form feed, so the last piece is what follows the last page.
    for (qsizetype index = 0; index + 1 < sheets.size(); ++index) {
        QStringList lines;
        for (const QString& line : sheets[index].split('\n')) {
            if (!line.trimmed().isEmpty()) {
                lines << line.trimmed();
            }
        }
        pages.push_back(lines);
    }
    return pages;
}

// A word of a PDF's text as pdftotext finds it: its page (from 0), the left of its box and the middle of
// its box, in points from the page's left and top.
struct PlacedWord {
    QString text;
    int page = -1;
    double left = 0;
    double middle = 0;
};

// In reading order: pdftotext would take the wide gaps of justified lines for columns.
std::vector<PlacedWord> placedWords(const QString& path) {
    const QString boxes = runToolOrFail(QStringLiteral("/usr/bin/pdftotext"), {"-bbox", path, "-"});
    static const QRegularExpression item(QStringLiteral(
        R"re(<page |<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="[-\d.]+" yMax="([-\d.]+)">([^<]*)</word>)re"));
    std::vector<PlacedWord> words;
    int page = -1;
    for (auto match = item.globalMatch(boxes); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        if (found.captured(4).isNull()) {
            ++page;
            continue;
        }
        words.push_back({found.captured(4), page, found.captured(1).toDouble(),
                         (found.captured(2).toDouble() + found.captured(3).toDouble()) / 2});
    }
    const auto byPlace = [](const PlacedWord& a, const PlacedWord& b) {
        return std::pair(a.page, a.middle) < std::pair(b.page, b.middle);
    };
    std::stable_sort(words.begin(), words.end(), byPlace);
    // Words less than a few points apart in height share a line, whatever their fonts.
    for (auto line = words.begin(); line != words.end();) {
        const auto end = std::find_if(line, words.end(), [&](const PlacedWord& word) {
            return word.page != line->page || word.middle > line->middle + 4;
        });
        std::stable_sort(line, end, [](const PlacedWord& a, const PlacedWord& b) { return a.left < b.left; });
        line = end;
    }
    return words;
}

class PaginatedPdfTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(PaginatedPdfTest, TextTakesAsManyPagesAsItsLinesFill) {
    const QString wrapped = QStringList(98, QStringLiteral("wwwww")).join(' ');
    const struct {
        const char* name;
        QString text;
        PageGeometry page;
        int pages;
    } rows[] = {
        {"one line", QStringLiteral("Hello"), {a4}, 1},
        {"a full page", numberedLines(49), {a4}, 1},
        {"one line more", numberedLines(50), {a4}, 2},
        {"two full pages and two lines", numberedLines(100), {a4}, 3},
        {"Letter with half-inch margins", numberedLines(52), {letter, 36, 36, 36, 36}, 2},
        {"one paragraph wrapped a word a line", wrapped, {a4, 72, 72, 72, 595.28 - 72 - 60}, 2},
        {"one wrapped word more", wrapped + " wwwww", {a4, 72, 72, 72, 595.28 - 72 - 60}, 3},
        {"an empty text", QString(), {a4}, 1},
    };
    for (const auto& row : rows) {
        QTextDocument document;
        useKnownFont(document);
        document.setPlainText(row.text);
        const QString file = path(QStringLiteral("%1.pdf").arg(row.name));
        ASSERT_TRUE(writePaginatedPdf(document, row.page, file)) << row.name;
        const PdfFacts facts = pdfFacts(file);
        EXPECT_EQ(facts.pages, row.pages) << row.name;
        // Qt's PDF writer gives its pages whole points.
        EXPECT_NEAR(facts.pageSize.width(), row.page.paper.width(), 0.5) << row.name;
        EXPECT_NEAR(facts.pageSize.height(), row.page.paper.height(), 0.5) << row.name;
    }
}

TEST_F(PaginatedPdfTest, PageBreaksKeepEveryLineOnceAndInOrder) {
    QTextDocument document;
    useKnownFont(document);
    document.setPlainText(numberedLines(150));
    ASSERT_TRUE(writePaginatedPdf(document, {a4}, path("lines.pdf")));

    const std::vector<QStringList> pages = pageLines(path("lines.pdf"));
    ASSERT_EQ(pages.size(), 4u);
    QStringList read;
    for (const QStringList& page : pages) {
        read += page;
    }
    EXPECT_EQ(read, numberedLines(150).split('\n'));
    EXPECT_EQ(pages[1].first(), "line 50");
    EXPECT_EQ(pages[3].last(), "line 150");
}

TEST_F(PaginatedPdfTest, EveryLineIsInTheTextOnceOnThePageThatShowsIt) {
    // Paragraphs of one and of several lines, so that page breaks fall inside paragraphs as well as
    // between them.
    QStringList lines;
    for (int number = 1; number <= 2000; ++number) {
        lines << QStringLiteral("line %1 ").arg(number) +
                     QStringList(4 + number * 7 % 23, QStringLiteral("words")).join(' ');
    }
    const QStringList names{"alpha", "bravo", "charlie", "delta", "echo", "golf", "hotel", "india", "juliet"};
    QString html;
    for (int number = 1; number <= 30; ++number) {
        QStringList words;
        for (int word = 0; word < 90; ++word) {
            words << names[(number + word) % names.size()] + QString::number(number);
        }
        words[3] = "<b>" + words[3] + "</b>";
        words[7] = "<i><u>" + words[7] + "</u></i>";
        words[12] = "<span style=\"color:#a03020; background:#eeeeaa\">" + words[12] + "</span>";
        const QString paragraph = words.join(' ');
        html += number % 3 == 0 ? "<ul><li>" + paragraph + "</li></ul>"
                                : "<p align=\"justify\">" + paragraph + "</p>";
    }
    const struct {
        const char* name;
        bool rich;
        QString text;
        PageGeometry page;
    } rows[] = {
        {"plain lines", false, lines.join('\n'), {a4}},
        {"rich text", true, html, {letter, 36, 54, 40, 54}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QTextDocument document;
        useKnownFont(document);
        row.rich ? document.setHtml(row.text) : document.setPlainText(row.text);
        const QStringList expected =
            document.toPlainText().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        const QString file = path(QStringLiteral("%1.pdf").arg(row.name));
        ASSERT_TRUE(writePaginatedPdf(document, row.page, file));

        const std::vector<PlacedWord> words = placedWords(file);
        ASSERT_FALSE(words.empty());
        ASSERT_GT(words.back().page, 1);
        // Every word once, in order: a line drawn on two pages shows as words repeated.
        EXPECT_EQ(words.size(), size_t(expected.size()));
        const auto mismatch =
            std::mismatch(expected.begin(), expected.end(), words.begin(), words.end(),
                          [](const QString& word, const PlacedWord& placed) { return word == placed.text; })
                .first;
        EXPECT_TRUE(mismatch == expected.end())
            << "word " << (mismatch - expected.begin()) << " is not " << mismatch->toStdString();
        // And where the page shows it, inside the text frame.
        const auto outside = std::find_if(words.begin(), words.end(), [&](const PlacedWord& word) {
            return word.middle < row.page.top || word.middle > row.page.paper.height() - row.page.bottom;
        });
        EXPECT_TRUE(outside == words.end())
            << outside->text.toStdString() << " on page " << outside->page + 1 << " at " << outside->middle;
    }
}

TEST_F(PaginatedPdfTest, AFrameThatCannotHoldTheFirstLineGivesOneEmptyPage) {
    const struct {
        const char* name;
        PageGeometry page;
    } rows[] = {
        {"margins larger than the paper", {a4, 500, 400, 500, 400}},
        {"a frame lower than a line", {a4, 72, 72, 841.89 - 72 - 10, 72}},
        {"a frame narrower than the first letter", {a4, 72, 72, 72, 595.28 - 72 - 5}},
    };
    for (const auto& row : rows) {
        QTextDocument document;
        useKnownFont(document);
        document.setPlainText(QStringLiteral("Wide\n") + numberedLines(10));
        const QString file = path(QStringLiteral("%1.pdf").arg(row.name));
        ASSERT_TRUE(writePaginatedPdf(document, row.page, file)) << row.name;
        EXPECT_EQ(pdfFacts(file).pages, 1) << row.name;
        EXPECT_EQ(pageLines(file), std::vector<QStringList>{QStringList()}) << row.name;
    }
}

TEST_F(PaginatedPdfTest, TextBeyondThePageLimitIsLeftOut) {
    // A frame one line tall, so that every line takes a page; its height falls between the layout's
    // 64ths of a point, which must not make the pages drift away from the layout's page breaks. A
    // small limit keeps the run short; the drift would show from the third page on.
    const PageGeometry page{QSizeF(300, 144 + 14.3)};
    const int limit = 60;
    QTextDocument document;
    useKnownFont(document);
    document.setPlainText(numberedLines(limit + 40));
    ASSERT_TRUE(writePaginatedPdf(document, page, path("long.pdf"), limit));

    EXPECT_EQ(pdfFacts(path("long.pdf")).pages, limit);
    const QString last = QString::number(limit);
    EXPECT_EQ(pageLines(path("long.pdf"), {"-f", last, "-l", last}),
              std::vector<QStringList>{QStringList{QStringLiteral("line %1").arg(limit)}});
}

TEST_F(PaginatedPdfTest, TheDocumentCanBeWrittenAgainAndEditedAfterwards) {
    QTextDocument document;
    useKnownFont(document);
    document.setPlainText(numberedLines(60));
    ASSERT_TRUE(writePaginatedPdf(document, {a4}, path("first.pdf")));
    ASSERT_TRUE(writePaginatedPdf(document, {letter, 36, 36, 36, 36}, path("second.pdf")));
    EXPECT_EQ(pdfFacts(path("first.pdf")).pages, 2);
    EXPECT_EQ(pdfFacts(path("second.pdf")).pages, 2);
    EXPECT_EQ(pageLines(path("second.pdf"))[1],
              QStringList({"line 52", "line 53", "line 54", "line 55", "line 56", "line 57", "line 58",
                           "line 59", "line 60"}));

    // The layout no longer refers to the writer, which is gone.
    document.setPlainText(numberedLines(500));
    EXPECT_GT(document.pageCount(), 2);
}

TEST_F(PaginatedPdfTest, WritesOffTheMainThread) {
    bool written = false;
    const QString file = path("worker.pdf");
    std::unique_ptr<QThread> worker(QThread::create([&] {
        QTextDocument document;
        useKnownFont(document);
        document.setPlainText(numberedLines(100));
        written = writePaginatedPdf(document, {a4}, file);
    }));
    worker->start();
    ASSERT_TRUE(worker->wait(60000));
    ASSERT_TRUE(written);
    EXPECT_EQ(pdfFacts(file).pages, 3);
}

TEST_F(PaginatedPdfTest, FailsWhenTheFileCannotBeWritten) {
    QTextDocument document;
    document.setPlainText(QStringLiteral("Hello"));
    EXPECT_FALSE(writePaginatedPdf(document, {a4}, path("missing/folder/out.pdf")));
    EXPECT_FALSE(QFile::exists(path("missing/folder/out.pdf")));
    EXPECT_FALSE(writePaginatedPdf(document, {QSizeF(0, 0)}, path("no paper.pdf")));
}

} // namespace paginated_pdf_test
