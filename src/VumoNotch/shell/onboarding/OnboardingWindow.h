#pragma once

#include <functional>
#include <memory>

namespace vumo::app {

class OnboardingModel;

// The window that shows onboarding's pages over a model. Main thread.
class OnboardingWindow {
public:
    virtual ~OnboardingWindow() = default;

    // Shows the window (again), in front of the others, with the keyboard focus.
    virtual void bringForward() = 0;
    // Takes the window off screen; it does not report this as the user's closing.
    virtual void close() = 0;

    // Set by whoever shows the window; called when the user closes it with its close button.
    std::function<void()> onClosedByUser;
};

// Builds the window over `model`, which outlives it. `finish` is what the last page's button does.
using OnboardingWindowFactory =
    std::function<std::unique_ptr<OnboardingWindow>(OnboardingModel& model, std::function<void()> finish)>;

} // namespace vumo::app
