/*
 * Decides when the onboarding window appears and owns the model and window behind it. The first
 * show builds both; the user's closing only gives back the activation reason, so a later show
 * finds them again, while finishing records completion and destroys them. The flow holds at most
 * one reason at a time, however often it is asked to show.
 */
#include "VumoNotch/shell/onboarding/OnboardingFlow.h"

#include "VumoKit/settings/PreferencesDomain.h"
#include "VumoNotch/shell/permissions/ActivationReasons.h"
#include "VumoPlatform/runtime/MainThread.h"
#include "VumoPlatform/runtime/Scheduler.h"

#include <QPointer>
#include <QtGlobal>

#include <utility>

namespace vumo::app {

OnboardingFlow::OnboardingFlow(Environment environment, OnboardingWindowFactory makeWindow)
    : m_env(std::move(environment)), m_makeWindow(std::move(makeWindow)) {}

OnboardingFlow::~OnboardingFlow() {
    giveBackReason();
}

std::optional<std::string> OnboardingFlow::environmentStartStep() {
    // A variable that is set but empty still yields a text, which OnboardingModel::stepNamed turns
    // into none, so the first step stays.
    if (!qEnvironmentVariableIsSet("VUMO_ONBOARDING")) {
        return std::nullopt;
    }
    return qEnvironmentVariable("VUMO_ONBOARDING").toStdString();
}

void OnboardingFlow::showOnboardingIfNeeded() {
    const auto completed = m_env.defaults.value(completedKey);
    const bool* done = completed ? completed->get<bool>() : nullptr;
    if (done != nullptr && *done) {
        return;
    }
    m_env.scheduler.scheduleOnce(launchDelay, [flow = QPointer(this)] {
        if (flow) {
            flow->showOnboarding();
        }
    });
}

void OnboardingFlow::showOnboarding() {
    if (m_window) {
        // Hidden or not, the same window comes back on the step the user left it at.
        takeReason();
        m_window->bringForward();
        return;
    }
    if (!m_makeWindow) {
        return;
    }
    auto model = std::make_unique<OnboardingModel>(m_env.permissions());
    model->refreshPermissions();
    if (const auto text = m_env.startStep ? m_env.startStep() : std::nullopt) {
        if (const auto step = OnboardingModel::stepNamed(*text)) {
            model->setStep(*step);
        }
    }
    // The button that finishes sits in the window; the window goes once its handler has returned.
    auto window = m_makeWindow(*model, [flow = QPointer(this)] {
        if (flow) {
            platform::postTo(flow, [flow] {
                if (flow) {
                    flow->finishOnboarding();
                }
            });
        }
    });
    // Model and window become members only once the window exists, so a factory that returns none
    // leaves the flow as it was and a later call can try again.
    if (!window) {
        return;
    }
    window->onClosedByUser = [this] { giveBackReason(); };
    m_model = std::move(model);
    m_window = std::move(window);
    takeReason();
    m_window->bringForward();
}

void OnboardingFlow::finishOnboarding() {
    m_env.defaults.setValue(completedKey, true);
    if (m_window) {
        m_window->onClosedByUser = nullptr;
        m_window->close();
    }
    // The window goes before the model because it was built over a reference to it.
    m_window.reset();
    m_model.reset();
    giveBackReason();
}

void OnboardingFlow::takeReason() {
    // Showing a window already on screen comes here again; the flag keeps that from adding a
    // second reason that a single close would not give back.
    if (!m_holdsReason) {
        m_holdsReason = true;
        m_env.activation.retain();
    }
}

void OnboardingFlow::giveBackReason() {
    if (m_holdsReason) {
        m_holdsReason = false;
        m_env.activation.release();
    }
}

} // namespace vumo::app
