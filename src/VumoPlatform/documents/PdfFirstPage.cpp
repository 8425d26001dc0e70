#include "VumoPlatform/documents/PdfFirstPage.h"

#include "VumoPlatform/process/ChildProcess.h"
#include "VumoPlatform/support/Logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <chrono>

namespace vumo::platform {

namespace {

// Longer than any one page takes to draw; a helper still at work then is given up.
constexpr std::chrono::seconds helperTimeLimit{30};
// More than a PNG of the largest page the helper draws (4096 px on a side) can take.
constexpr std::size_t largestPng = 96 * 1024 * 1024;

// Beside the application when it is installed or run from its build; a test program uses the build's.
QString helperPath() {
    if (QCoreApplication::instance() != nullptr) {
        const QString beside =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("vumo-pdf-page"));
        if (QFileInfo(beside).isExecutable()) {
            return beside;
        }
    }
    return QStringLiteral(VUMO_PDF_PAGE_HELPER_BUILD_PATH);
}

} // namespace

std::optional<QImage> pdfFirstPage(const QString& path, int edgePixels) {
    if (edgePixels < 1) {
        return std::nullopt;
    }
    ChildProcessOptions options;
    options.outputLimit = largestPng;
    options.outputAlone = true;
    const ChildProcessResult run =
        runChildProcess(helperPath(), {path, QString::number(edgePixels)}, helperTimeLimit, options);
    if (!run.errorOutput.isEmpty()) {
        // The helper's own warnings, poppler's among them.
        qCWarning(platformLog) << "vumo-pdf-page:" << run.errorOutput.trimmed().constData();
    }
    if (run.ending != ChildProcessResult::Ending::exited) {
        if (run.ending != ChildProcessResult::Ending::crashed) {
            qCWarning(platformLog) << "The PDF page helper gave no page:"
                                   << (run.launchError.isEmpty() ? QStringLiteral("it took too long")
                                                                 : run.launchError);
        }
        return std::nullopt;
    }
    QImage page;
    if (run.exitStatus != 0 || !page.loadFromData(run.output, "PNG")) {
        return std::nullopt;
    }
    return page;
}

} // namespace vumo::platform
