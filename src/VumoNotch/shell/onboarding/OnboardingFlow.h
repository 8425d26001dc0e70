#pragma once

#include "VumoKit/support/Date.h"
#include "VumoNotch/shell/onboarding/OnboardingModel.h"
#include "VumoNotch/shell/onboarding/OnboardingWindow.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vumo::kit {
class PreferencesDomain;
}

namespace vumo::platform {
class Scheduler;
}

namespace vumo::app {

class ActivationReasons;

// Shows onboarding by itself until the user finishes it once, and on demand afterwards. The
// application holds a reason to be regular while the window is on screen. Main thread.
class OnboardingFlow final : public QObject {
public:
    static constexpr std::string_view completedKey = "hasCompletedOnboarding";
    // After launch, so that the notch settles first.
    static constexpr kit::TimeInterval launchDelay = 0.8;
    // Posted on the application's notification centre to show onboarding (the settings' "Show
    // Welcome").
    static constexpr std::string_view showWelcomeNotification = "app.tolvane.notch.showWelcome";

    struct Environment {
        kit::PreferencesDomain& defaults;
        platform::Scheduler& scheduler;
        ActivationReasons& activation;
        // A fresh model's access to the permissions.
        std::function<OnboardingModel::Permissions()> permissions;
        // VUMO_ONBOARDING, or none when it is not set.
        std::function<std::optional<std::string>()> startStep;
    };

    OnboardingFlow(Environment environment, OnboardingWindowFactory makeWindow);
    ~OnboardingFlow() override;

    // Shows onboarding 0.8 s from now unless it was finished before.
    void showOnboardingIfNeeded();
    // Brings the window forward where it is, or opens a new one at its first step (or the step
    // VUMO_ONBOARDING names). Nothing without a window factory.
    void showOnboarding();
    // Records that onboarding was finished and closes the window and its model for good.
    void finishOnboarding();

    bool isShowing() const { return m_window != nullptr; }
    OnboardingModel* model() const { return m_model.get(); }

    // This process's VUMO_ONBOARDING.
    static std::optional<std::string> environmentStartStep();

private:
    void takeReason();
    void giveBackReason();

    Environment m_env;
    OnboardingWindowFactory m_makeWindow;
    std::unique_ptr<OnboardingModel> m_model;
    std::unique_ptr<OnboardingWindow> m_window;
    bool m_holdsReason = false;
};

} // namespace vumo::app
