#pragma once

#include "VumoNotch/shell/permissions/AlertPresenter.h"

#include <functional>
#include <vector>

namespace vumo::app {

// Answers every alert with `choice` and keeps what was shown; `whileShown` runs as the alert is up.
class ScriptedAlertPresenter final : public AlertPresenter {
public:
    std::optional<int> present(const Alert& alert) override {
        shown.push_back(alert);
        if (whileShown) {
            whileShown();
        }
        return choice;
    }

    std::optional<int> choice;
    std::function<void()> whileShown;
    std::vector<Alert> shown;
};

} // namespace vumo::app
