#include "VumoNotch/shell/DialogFilePicker.h"

#include <QFileDialog>
#include <QUrl>

namespace vumo::app {

std::optional<QStringList> DialogFilePicker::openFiles(const Request& request) {
    const QString filter = request.patterns.isEmpty() ? QString() : request.patterns.join(QLatin1Char(' '));
    // Without a parent widget the dialog is modal to the whole application, the settings window too.
    const QList<QUrl> urls =
        QFileDialog::getOpenFileUrls(nullptr, QString(), QUrl::fromLocalFile(request.folder), filter);
    // The dialog cannot be confirmed with nothing chosen: an empty answer is a cancel.
    if (urls.isEmpty()) {
        return std::nullopt;
    }
    QStringList paths;
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) {
            paths.append(url.toLocalFile());
        }
    }
    return paths;
}

} // namespace vumo::app
