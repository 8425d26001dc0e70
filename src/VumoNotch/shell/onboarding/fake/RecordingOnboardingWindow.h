#pragma once

#include "VumoNotch/shell/onboarding/OnboardingWindow.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vumo::app {

// Records what is done to it ("forward", "close") into a list its factory shares, which outlives it.
class RecordingOnboardingWindow final : public OnboardingWindow {
public:
    RecordingOnboardingWindow(std::shared_ptr<std::vector<std::string>> calls, std::function<void()> finish)
        : finish(std::move(finish)), m_calls(std::move(calls)) {}
    ~RecordingOnboardingWindow() override { m_calls->emplace_back("released"); }

    void bringForward() override { m_calls->emplace_back("forward"); }
    void close() override { m_calls->emplace_back("close"); }

    // The last page's button.
    std::function<void()> finish;

private:
    std::shared_ptr<std::vector<std::string>> m_calls;
};

} // namespace vumo::app
