#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vumo::app {

// Shows a modal informational alert and waits for the user. Main thread.
class AlertPresenter {
public:
    struct Alert {
        QString messageText;
        QString informativeText;
        // The first button is the default.
        QStringList buttons;
    };

    virtual ~AlertPresenter() = default;
    // The index of the button chosen, or none when the alert was closed any other way.
    virtual std::optional<int> present(const Alert& alert) = 0;
};

// The alert as a QMessageBox.
class MessageBoxAlertPresenter final : public AlertPresenter {
public:
    std::optional<int> present(const Alert& alert) override;
};

} // namespace vumo::app
