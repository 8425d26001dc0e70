#include "VumoNotch/shell/permissions/AlertPresenter.h"

#include <QMessageBox>
#include <QPushButton>

#include <vector>

namespace vumo::app {

std::optional<int> MessageBoxAlertPresenter::present(const Alert& alert) {
    // No title of its own: the window manager shows the application's name there.
    QMessageBox box(QMessageBox::Information, QString(), alert.messageText);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(alert.informativeText);
    std::vector<QPushButton*> buttons;
    for (const QString& title : alert.buttons) {
        // Only the first button accepts; the others, like Escape, leave without doing anything.
        buttons.push_back(
            box.addButton(title, buttons.empty() ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
    }
    if (!buttons.empty()) {
        box.setDefaultButton(buttons.front());
    }
    box.exec();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (box.clickedButton() == buttons[i]) {
            return int(i);
        }
    }
    return std::nullopt;
}

} // namespace vumo::app
