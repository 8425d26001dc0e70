// The first page of a PDF, drawn by the PDF page helper in a process of its own.
#include "VumoPlatform/documents/PdfFirstPage.h"
#include "support/LoadedModules.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

using vumo::platform::pdfFirstPage;

namespace {

// Two A4 pages: the first red in its top half, the second all blue.
void writePaper(const QString& path) {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    const QRect page = painter.viewport();
    painter.fillRect(QRect(0, 0, page.width(), page.height() / 2), Qt::red);
    writer.newPage();
    painter.fillRect(page, Qt::blue);
}

} // namespace

TEST(PdfFirstPageHelper, DrawsTheFirstPageAndRefusesWhatIsNoReadablePdf) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A name that reads like an option is still the file.
    const QString paper = folder.filePath(QStringLiteral("-paper.pdf"));
    writePaper(paper);
    const auto page = pdfFirstPage(paper, 70);
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->height(), 70);
    EXPECT_EQ(page->width(), 49); // A4 stands 1.414 times as tall as it is wide
    EXPECT_EQ(page->pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(page->pixelColor(25, 60), QColor(Qt::white));

    QFile broken(folder.filePath(QStringLiteral("broken.pdf")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("%PDF-1.4 nothing");
    broken.close();
    EXPECT_EQ(pdfFirstPage(broken.fileName(), 70), std::nullopt);
    EXPECT_EQ(pdfFirstPage(folder.filePath(QStringLiteral("missing.pdf")), 70), std::nullopt);
    EXPECT_EQ(pdfFirstPage(paper, 0), std::nullopt);
}

// A thumbnail leaves the PDF library and the libraries it brings out of the application. Seen in a
// process of its own, which no other test has made load the PDF module.
TEST(PdfFirstPageHelper, LoadsNoPdfModuleIntoTheApplication) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString paper = folder.filePath(QStringLiteral("paper.pdf"));
    writePaper(paper);
    EXPECT_EXIT(
        {
            int status = pdfFirstPage(paper, 40) ? 0 : 1;
            if (const QStringList loaded = vumo::test::loadedCodecModules(); !loaded.isEmpty()) {
                std::fprintf(stderr, "loaded: %s\n", qPrintable(loaded.join(' ')));
                status = 1;
            }
            std::fflush(stderr);
            std::_Exit(status);
        },
        ::testing::ExitedWithCode(0), "");
}
