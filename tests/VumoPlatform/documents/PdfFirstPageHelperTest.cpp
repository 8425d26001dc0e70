// The first page of a PDF, drawn by the PDF page helper in a process of its own (what it draws is
// checked with the Tray's thumbnails).
#include "VumoPlatform/documents/PdfFirstPage.h"
#include "support/LoadedModules.h"

#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using vumo::platform::pdfFirstPage;

// A thumbnail leaves the PDF library and the libraries it brings out of the application. Seen in a
// process of its own, which no other test has made load the PDF module.
TEST(PdfFirstPageHelper, DrawsThePageWithoutLoadingThePdfModule) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A name that reads like an option is still the file.
    const QString paper = folder.filePath(QStringLiteral("-paper.pdf"));
    {
        QPdfWriter writer(paper);
        QPainter painter(&writer);
        painter.fillRect(painter.viewport(), Qt::red);
    }
    EXPECT_EXIT(
        {
            const auto page = pdfFirstPage(paper, 40);
            int status = page && page->pixelColor(10, 10) == QColor(Qt::red) ? 0 : 1;
            if (pdfFirstPage(folder.filePath(QStringLiteral("missing.pdf")), 40) || pdfFirstPage(paper, 0)) {
                status = 1;
            }
            vumo::test::endChildWithoutCodecModules(status, folder);
        },
        ::testing::ExitedWithCode(0), "");
}
