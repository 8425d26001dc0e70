/*
 * Tests when the onboarding window is shown, closed and finished, using a manual scheduler,
 * in-memory preferences and a window that records its calls. The flow keeps one window and one
 * model until it is finished, and then stores a completed flag that stops the show at later
 * launches but not the one from the menu. While the window is on screen the flow holds one reason
 * for the application to be regular; closing or finishing gives it back.
 */
#include "VumoNotch/shell/onboarding/OnboardingFlow.h"
#include "VumoKit/fake/ManualClock.h"
#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"
#include "VumoNotch/shell/onboarding/fake/RecordingOnboardingWindow.h"
#include "VumoNotch/shell/permissions/ActivationReasons.h"
#include "VumoNotch/shell/permissions/fake/RecordingActivationPolicy.h"
#include "VumoPlatform/runtime/fake/ManualScheduler.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace vumo;
using namespace vumo::app;
using Calls = std::vector<std::string>;
using Policy = ActivationPolicy::Policy;
using Step = OnboardingModel::Step;

namespace {

class OnboardingFlowTest : public ::testing::Test {
protected:
    // A missing value and one that is not a bool both count as not completed.
    bool completed() const {
        const auto value = defaults.value(OnboardingFlow::completedKey);
        const bool* flag = value ? value->get<bool>() : nullptr;
        return flag != nullptr && *flag;
    }
    // The window the flow built last, while the flow keeps it.
    RecordingOnboardingWindow* window() const { return lastWindow; }

    // The order matters: the scheduler is built from the clock and the reasons from the policy,
    // and the flow comes last, so that it is destroyed before what it uses.
    kit::ManualClock clock;
    platform::ManualScheduler scheduler{clock};
    kit::InMemoryPreferencesDomain defaults;
    RecordingActivationPolicy policy;
    ActivationReasons reasons{policy};
    std::optional<std::string> startStep;
    // Shared with the windows, so that their last entry, released, can still be read after the
    // window is gone.
    std::shared_ptr<Calls> windowCalls = std::make_shared<Calls>();
    int windowsMade = 0;
    RecordingOnboardingWindow* lastWindow = nullptr;

    std::unique_ptr<OnboardingFlow> flow = std::make_unique<OnboardingFlow>(
        OnboardingFlow::Environment{defaults, scheduler, reasons,
                                    [] {
                                        return OnboardingModel::Permissions{
                                            {Permission::bluetooth},
                                            [](Permission) { return PermissionState::notDetermined; },
                                            [](Permission, std::function<void(bool)>) {}};
                                    },
                                    [this] { return startStep; }},
        [this](OnboardingModel&, std::function<void()> finish) {
            ++windowsMade;
            auto made = std::make_unique<RecordingOnboardingWindow>(windowCalls, std::move(finish));
            // Noted before ownership passes to the flow. The pointer dangles once the flow drops
            // the window, so window() must not be used after a finish.
            lastWindow = made.get();
            return made;
        });
};

} // namespace

TEST_F(OnboardingFlowTest, AtLaunchItOpensAfterAMomentUntilFinishedAndNeverAgainAfter) {
    flow->showOnboardingIfNeeded();
    // 0.79 s is just short of the delay and another 0.01 s reaches it, which pins the delay at 0.8
    // s.
    scheduler.advance(0.79);
    EXPECT_EQ(windowsMade, 0);
    scheduler.advance(0.01);
    ASSERT_EQ(windowsMade, 1);
    EXPECT_EQ(policy.current, Policy::regular);
    EXPECT_EQ(*windowCalls, Calls{"forward"});
    EXPECT_FALSE(completed());

    // The last page's button finishes once its own handler has returned.
    window()->finish();
    EXPECT_TRUE(flow->isShowing());
    // The finish is posted to the event queue, so the window is not destroyed inside its own
    // button handler; sending the posted events completes it.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(flow->isShowing());
    EXPECT_EQ(flow->model(), nullptr);
    EXPECT_TRUE(completed());
    EXPECT_EQ(*windowCalls, (Calls{"forward", "close", "released"}));
    EXPECT_EQ(policy.current, Policy::accessory);

    // The next launch.
    flow->showOnboardingIfNeeded();
    scheduler.advance(10);
    EXPECT_EQ(windowsMade, 1);
    EXPECT_EQ(policy.current, Policy::accessory);
}

TEST_F(OnboardingFlowTest, ShowingAgainBringsTheSameWindowForwardOnTheSameStep) {
    flow->showOnboarding();
    flow->model()->advance();
    flow->model()->advance();
    OnboardingModel* model = flow->model();

    flow->showOnboarding();
    EXPECT_EQ(windowsMade, 1);
    EXPECT_EQ(flow->model(), model);
    EXPECT_EQ(model->currentStep(), Step::media);
    EXPECT_EQ(*windowCalls, (Calls{"forward", "forward"}));
    // One reason however often it is shown: finishing makes the application an accessory again.
    flow->finishOnboarding();
    EXPECT_EQ(policy.current, Policy::accessory);
}

TEST_F(OnboardingFlowTest, ClosingWithTheCloseButtonKeepsTheWindowButGivesBackItsReasonToBeRegular) {
    flow->showOnboarding();
    flow->model()->advance();
    window()->onClosedByUser();
    EXPECT_EQ(policy.current, Policy::accessory);
    EXPECT_FALSE(completed());
    EXPECT_TRUE(flow->isShowing());

    flow->showOnboarding();
    EXPECT_EQ(policy.current, Policy::regular);
    EXPECT_EQ(windowsMade, 1);
    EXPECT_EQ(flow->model()->currentStep(), Step::gestures);

    // Closed once more and then finished from the menu: the reason is not given back twice, so a
    // prompt that holds its own stays regular.
    window()->onClosedByUser();
    // Traced by count: the close leaves 0 reasons, this makes 1, showing again 2, and finishing 1,
    // the prompt's own.
    reasons.retain();
    flow->showOnboarding();
    flow->finishOnboarding();
    EXPECT_EQ(reasons.count(), 1);
    EXPECT_EQ(policy.current, Policy::regular);
}

TEST_F(OnboardingFlowTest, AfterFinishingTheMenuOpensAFreshWindowOnTheFirstStep) {
    flow->showOnboarding();
    flow->model()->setStep(Step::ruda);
    flow->finishOnboarding();

    flow->showOnboarding();
    // showOnboarding() opens in spite of the completed flag, unlike the launch path; after a
    // finish it builds a new window and model.
    EXPECT_EQ(windowsMade, 2);
    EXPECT_EQ(flow->model()->currentStep(), Step::welcome);
    EXPECT_EQ(policy.current, Policy::regular);
    flow->finishOnboarding();
    EXPECT_TRUE(completed());
}

TEST_F(OnboardingFlowTest, TheVariableChoosesTheFirstStepOnlyWhenAWindowIsMade) {
    const std::vector<std::pair<std::optional<std::string>, Step>> cases{
        {"3", Step::permissions}, {"+2", Step::media},  {"0", Step::welcome}, {"9", Step::welcome},
        {"-1", Step::welcome},    {"x", Step::welcome}, {"", Step::welcome},  {std::nullopt, Step::welcome},
    };
    for (const auto& [value, expected] : cases) {
        // Each round finishes the flow, so that the next value meets a new window. Numbers outside
        // 0 to 4 and text that is no number fall back to the first step.
        startStep = value;
        flow->showOnboarding();
        EXPECT_EQ(flow->model()->currentStep(), expected) << value.value_or("(unset)");
        // A fresh model reads its permissions at once.
        EXPECT_EQ(flow->model()->permissionStates().size(), 1u);
        flow->finishOnboarding();
    }

    startStep = "1";
    flow->showOnboarding();
    startStep = "4";
    flow->showOnboarding();
    EXPECT_EQ(flow->model()->currentStep(), Step::gestures);
}

TEST_F(OnboardingFlowTest, ALaunchShowThatComesDueAfterTheFlowWentDoesNothing) {
    flow->showOnboardingIfNeeded();
    flow.reset();
    // The wait outlives the flow, so the scheduled call must notice that its flow is gone.
    scheduler.advance(1);
    EXPECT_EQ(windowsMade, 0);
}

TEST_F(OnboardingFlowTest, AFinishClickedAsTheFlowGoesDoesNothing) {
    flow->showOnboarding();
    std::function<void()> finish = window()->finish;
    // Queues the finish while the flow still exists; the flow then goes before the event is
    // delivered, so no flag may be stored.
    finish();
    flow.reset();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(completed());
}
