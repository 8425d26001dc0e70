/*
 * Turns the problem recorded by the settings reader, if there is one, into a warning box that
 * tells where the fault is and what happens to changes made meanwhile. It only reads from the
 * preferences domain and leaves the file alone.
 */
#include "VumoNotch/shell/SettingsFileAlert.h"

#include "VumoPlatform/defaults/linux/JsonPreferencesDomain.h"

#include <QMessageBox>

namespace vumo::app {

void showSettingsFileAlert(const platform::JsonPreferencesDomain& defaults) {
    const auto problem = defaults.readProblem();
    if (!problem) {
        return;
    }
    QString details = QStringLiteral("%1: %2 at line %3, column %4.\n\n")
                          .arg(defaults.filePath(), problem->what)
                          .arg(problem->line)
                          .arg(problem->column);
    details +=
        QStringLiteral("VumoNotch runs with the default settings and leaves the file as it is for you to "
                       "mend; it reads the file again once it is mended. Changes made meanwhile last "
                       "until VumoNotch quits.");
    // The copy's path is named only when the problem says that a copy was made.
    if (problem->copied) {
        details += QStringLiteral(" A copy of the file is kept at %1.").arg(defaults.copyPath());
    }
    // show() returns at once, so the box has to live on the heap: a local one would vanish with
    // this function. No pointer to it is kept; closing it deletes it.
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("VumoNotch"),
                                QStringLiteral("VumoNotch cannot read its settings file."), QMessageBox::Ok);
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(details);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

} // namespace vumo::app
