/*
 * Tests the onboarding model on its own: parsing a step number, moving between steps, reading
 * permission states and deciding when a permission request is stuck. A scripted permission system
 * answers reads from a map and holds requests until the test answers them, so that the moment
 * between request and answer can be examined. Signals are caught by lambdas to check what is
 * announced and what stays silent.
 */
#include "VumoNotch/shell/onboarding/OnboardingModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace vumo::app;
using Step = OnboardingModel::Step;
using State = PermissionState;

namespace {

// Permissions whose states the test sets, and whose requests wait until the test answers them.
struct ScriptedPermissions {
    explicit ScriptedPermissions(std::map<Permission, State> start) : states(std::move(start)) {}

    std::map<Permission, State> states;
    std::vector<std::pair<Permission, std::function<void(bool)>>> pending;
    int reads = 0;

    // The functions capture this, so the object must stay in place and outlive any use of them.
    // Both permissions offered here need an entry in states, since at() throws on a missing one.
    OnboardingModel::Permissions access() {
        return {{Permission::bluetooth, Permission::calendar},
                [this](Permission p) {
                    ++reads;
                    return states.at(p);
                },
                [this](Permission p, std::function<void(bool)> completion) {
                    pending.emplace_back(p, std::move(completion));
                }};
    }
    // The system's answer to the oldest request, after the state became `now`.
    void answer(State now) {
        // Needs a waiting request, as front() on an empty vector is undefined. The entry is taken
        // out before it is called, and the new state is stored first because the model reads it
        // again during the completion.
        auto [permission, completion] = std::move(pending.front());
        pending.erase(pending.begin());
        states[permission] = now;
        completion(now == State::granted);
    }
};

class OnboardingModelTest : public ::testing::Test {
protected:
    // Declared before the model, which holds functions pointing back into it.
    ScriptedPermissions system{
        {{Permission::bluetooth, State::notDetermined}, {Permission::calendar, State::notDetermined}}};
    OnboardingModel model{system.access()};
};

} // namespace

TEST(OnboardingModelSteps, TheVariableNamesAStepOnlyAsASignedOrUnsignedNumberInRange) {
    // A sign and leading zeros are allowed; spaces, fractions and other notations are not. The
    // steps are 0 to 4. The large values are picked for 32-bit wrapping: 4294967297 would become 1
    // and -4294967296 would become 0, both valid steps.
    const std::vector<std::pair<std::string, std::optional<Step>>> cases{
        {"3", Step::permissions},
        {"+2", Step::media},
        {"0", Step::welcome},
        {"-0", Step::welcome},
        {"4", Step::ruda},
        {"004", Step::ruda},
        {"5", std::nullopt},
        {"9", std::nullopt},
        {"-1", std::nullopt},
        {"x", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {" 3", std::nullopt},
        {"3 ", std::nullopt},
        {"2.0", std::nullopt},
        {"0x1", std::nullopt},
        {"1e0", std::nullopt},
        // Far past any int: still no step, and no overflow wrapping round into one.
        {"4294967297", std::nullopt},
        {"-4294967296", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(OnboardingModel::stepNamed(text), expected) << '"' << text << '"';
    }
}

TEST_F(OnboardingModelTest, StepsMoveOneAtATimeAndStopAtBothEnds) {
    int changes = 0;
    QObject::connect(&model, &OnboardingModel::stepChanged, [&] { ++changes; });

    model.back();
    EXPECT_EQ(model.currentStep(), Step::welcome);
    EXPECT_EQ(changes, 0);

    const std::vector<Step> forward{Step::gestures, Step::media, Step::permissions, Step::ruda};
    for (const Step expected : forward) {
        model.advance();
        EXPECT_EQ(model.currentStep(), expected);
    }
    // Four moves led from the first step to the last; this fifth advance changes nothing and is
    // not announced, so the count stays at 4.
    model.advance();
    EXPECT_EQ(model.currentStep(), Step::ruda);
    EXPECT_EQ(changes, 4);

    model.back();
    EXPECT_EQ(model.currentStep(), Step::permissions);
    // Setting the step it is on announces nothing.
    model.setStep(Step::permissions);
    EXPECT_EQ(changes, 5);
}

TEST_F(OnboardingModelTest, ARefreshReadsEveryOfferedPermissionAndAnnouncesEachWriteEvenWhenUnchanged) {
    std::vector<Permission> announced;
    QObject::connect(&model, &OnboardingModel::permissionStateChanged,
                     [&](Permission p) { announced.push_back(p); });
    // Building the model fills in no rows; they appear with the first refresh.
    EXPECT_TRUE(model.permissionStates().empty());

    model.refreshPermissions();
    model.refreshPermissions();
    // Both refreshes announce both permissions in the offered order, although no state changed, so
    // a listener cannot take the signal as proof of a change.
    EXPECT_EQ(announced, (std::vector{Permission::bluetooth, Permission::calendar, Permission::bluetooth,
                                      Permission::calendar}));

    system.states[Permission::calendar] = State::granted;
    model.refreshPermissions();
    EXPECT_EQ(model.permissionStates(),
              (std::map<Permission, State>{{Permission::bluetooth, State::notDetermined},
                                           {Permission::calendar, State::granted}}));
}

TEST_F(OnboardingModelTest, ARequestIsStuckOnlyWhenItLeftAStateOtherThanGrantedAsItWas) {
    struct Case {
        const char* name;
        State before;
        State after;
        bool stuck;
    };
    // Stuck means that the state is the same before and after and is not granted. Denied after not
    // determined is an answer, so it does not count.
    const std::vector<Case> cases{
        {"stays not determined", State::notDetermined, State::notDetermined, true},
        {"stays denied", State::denied, State::denied, true},
        {"stays unknown", State::unknown, State::unknown, true},
        {"turns granted", State::notDetermined, State::granted, false},
        {"turns denied", State::notDetermined, State::denied, false},
        {"was granted already", State::granted, State::granted, false},
    };
    for (const Case& c : cases) {
        ScriptedPermissions scripted{
            {{Permission::bluetooth, c.before}, {Permission::calendar, State::denied}}};
        OnboardingModel fresh(scripted.access());
        // No refresh comes first, so the comparison cannot depend on rows that were already filled
        // in.
        fresh.request(Permission::bluetooth);
        EXPECT_EQ(fresh.stuckPermission(), std::nullopt) << c.name << ": stuck before the answer";
        scripted.answer(c.after);
        EXPECT_EQ(fresh.stuckPermission(), c.stuck ? std::optional(Permission::bluetooth) : std::nullopt)
            << c.name;
        // The answer refreshes the rows, so the new state shows at once.
        EXPECT_EQ(fresh.permissionStates().at(Permission::bluetooth), c.after) << c.name;
    }
}

TEST_F(OnboardingModelTest, TheHelpBoxStaysUntilDismissedAndFollowsTheLatestStuckRequest) {
    int announcements = 0;
    QObject::connect(&model, &OnboardingModel::stuckPermissionChanged, [&] { ++announcements; });

    model.request(Permission::bluetooth);
    system.answer(State::notDetermined);
    EXPECT_EQ(model.stuckPermission(), Permission::bluetooth);

    // A request that did something, and a refresh after a grant, leave it as it is.
    system.states[Permission::calendar] = State::notDetermined;
    model.request(Permission::calendar);
    system.answer(State::granted);
    system.states[Permission::bluetooth] = State::granted;
    model.refreshPermissions();
    EXPECT_EQ(model.stuckPermission(), Permission::bluetooth);

    model.setStuckPermission(std::nullopt);
    model.setStuckPermission(std::nullopt);
    // One for the first stuck request and one for the dismissal; the second dismissal finds
    // nothing to clear and stays silent.
    EXPECT_EQ(announcements, 2);

    system.states[Permission::calendar] = State::denied;
    model.request(Permission::calendar);
    system.answer(State::denied);
    EXPECT_EQ(model.stuckPermission(), Permission::calendar);
}

TEST(OnboardingModelLifetime, AnAnswerArrivingAfterTheModelWentDoesNothing) {
    ScriptedPermissions system{
        {{Permission::bluetooth, State::notDetermined}, {Permission::calendar, State::notDetermined}}};
    auto model = std::make_unique<OnboardingModel>(system.access());
    model->request(Permission::bluetooth);
    model.reset();
    // Read after the model is gone. A completion that still refreshed would raise the count, so an
    // equal count shows that the late answer was ignored.
    const int readsBefore = system.reads;
    system.answer(State::notDetermined);
    EXPECT_EQ(system.reads, readsBefore);
}
