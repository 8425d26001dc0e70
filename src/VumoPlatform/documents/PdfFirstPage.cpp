#include "VumoPlatform/documents/PdfFirstPage.h"

#include "VumoPlatform/support/Logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace vumo::platform {

namespace {

// Longer than any one page takes to draw; a helper still at work then is given up.
constexpr int helperMilliseconds = 30'000;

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
    QProcess helper;
    // The helper's own warnings reach the application's.
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start(helperPath(), {path, QString::number(edgePixels)}, QIODevice::ReadOnly);
    if (!helper.waitForFinished(helperMilliseconds)) {
        if (helper.state() != QProcess::NotRunning) {
            helper.kill();
            helper.waitForFinished();
        }
        qCWarning(platformLog) << "The PDF page helper gave no page:" << helper.errorString();
        return std::nullopt;
    }
    if (helper.exitStatus() != QProcess::NormalExit || helper.exitCode() != 0) {
        return std::nullopt;
    }
    QImage page;
    if (!page.loadFromData(helper.readAllStandardOutput(), "PNG")) {
        return std::nullopt;
    }
    return page;
}

} // namespace vumo::platform
