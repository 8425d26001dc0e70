/*
 * Carries out the export's desktop steps with Qt: asking for a path, writing the bytes and
 * reporting a failed write. DiagnosticsExport calls chooseLocation first, then write with the
 * chosen path, and showWriteFailure only when write returned a reason. An empty optional therefore
 * means a cancelled choice from the dialog but success from the writer.
 */
#include "VumoNotch/shell/diagnostics/DiagnosticsExportDesktop.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>
#include <QStandardPaths>

namespace vumo::app {

namespace {

QString startFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

} // namespace

std::optional<QString> QtExportDialogs::chooseLocation(const QString& title, const QString& suggestedName) {
    QFileDialog dialog(nullptr, title, startFolder());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("Plain text (*.txt)"));
    // Completes a name typed without a suffix: "report" becomes "report.txt".
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty()) {
        return std::nullopt;
    }
    return chosen.front();
}

void QtExportDialogs::showWriteFailure(const QString& path, const QString& reason) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("VumoNotch"),
                    QStringLiteral("The diagnostics could not be saved to \u201C%1\u201D.")
                        .arg(QFileInfo(path).fileName()),
                    QMessageBox::Ok);
    box.setInformativeText(reason);
    box.exec();
}

std::optional<QString> SaveFileWriter::write(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    if (file.write(bytes) != bytes.size()) {
        // Copied before cancelWriting(), so that the reason returned is the one from the short
        // write.
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    // Buffered data may reach the disk only here, so a full disk can show up now even though
    // write() accepted every byte.
    if (!file.commit()) {
        return file.errorString();
    }
    return std::nullopt;
}

} // namespace vumo::app
