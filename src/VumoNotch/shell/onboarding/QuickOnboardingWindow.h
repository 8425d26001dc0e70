#pragma once

#include "VumoNotch/shell/onboarding/OnboardingPage.h"
#include "VumoNotch/shell/onboarding/OnboardingWindow.h"

#include <QSize>

#include <functional>
#include <memory>

class QQmlEngine;
class QQuickView;
class QWindow;

namespace vumo::kit {
class ClockSource;
class ReduceMotionSetting;
} // namespace vumo::kit

namespace vumo::app {

class ArtworkCache;

// The onboarding window: the page in a fixed 700 × 620 window on black, centred on the screen, with
// no title text, on an engine of its own. Main thread.
class QuickOnboardingWindow final : public OnboardingWindow {
public:
    static constexpr QSize size{700, 620};

    // The three services must outlive the window.
    struct Environment {
        const kit::ClockSource& clock;
        const kit::ReduceMotionSetting& reduceMotion;
        ArtworkCache& artworkCache;
        // Readies the window as each of the application's own windows is (its decoration, its keys).
        std::function<void(QWindow&)> prepareWindow = {};
    };

    QuickOnboardingWindow(OnboardingModel& model, OnboardingPage::Actions actions, Environment environment);
    ~QuickOnboardingWindow() override;

    void bringForward() override;
    void close() override;

    QQuickView& view();
    OnboardingPage& page() { return *m_page; }

    // Windows for the application's composition root.
    static OnboardingWindowFactory factory(Environment environment,
                                           std::function<bool(Permission)> canOpenSettings,
                                           std::function<void(Permission)> openSettings);

private:
    class View;

    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<OnboardingPage> m_page;
    std::unique_ptr<View> m_view;
};

} // namespace vumo::app
