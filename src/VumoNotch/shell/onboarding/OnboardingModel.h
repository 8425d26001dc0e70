#pragma once

#include "VumoNotch/core/permissions/Permission.h"

#include <QObject>

#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace vumo::app {

// The onboarding window's state: the step on screen, the last known state of each permission offered
// and the permission whose request changed nothing. Each change is announced only when the value
// really changed, except a refresh, which announces every entry it writes. Main thread.
class OnboardingModel final : public QObject {
    Q_OBJECT

public:
    enum class Step { welcome = 0, gestures = 1, media = 2, permissions = 3, ruda = 4 };
    static constexpr Step firstStep = Step::welcome;
    static constexpr Step lastStep = Step::ruda;

    // The step with that number, or none outside 0 to 4.
    static std::optional<Step> step(int number);
    // The step a value of VUMO_ONBOARDING names: an optional sign, then decimal digits, and
    // nothing else.
    static std::optional<Step> stepNamed(std::string_view text);

    // How the model reaches the permissions.
    struct Permissions {
        // What this edition offers, in the order the rows show them.
        std::vector<Permission> offered;
        std::function<PermissionState(Permission)> state;
        // Asks the system; `completion` comes once, later, on the main thread.
        std::function<void(Permission, std::function<void(bool granted)> completion)> request;
    };

    explicit OnboardingModel(Permissions permissions, QObject* parent = nullptr);

    Step currentStep() const { return m_step; }
    const std::map<Permission, PermissionState>& permissionStates() const { return m_states; }
    std::optional<Permission> stuckPermission() const { return m_stuck; }

    void setStep(Step step);
    // The help box's dismiss button clears it with none.
    void setStuckPermission(std::optional<Permission> permission);

    // Reads every offered permission's state afresh; entries are only added or overwritten.
    void refreshPermissions();
    // Asks for `permission`; when the answer comes, refreshes, and marks it stuck when its state
    // stayed what it was and that was not granted.
    void request(Permission permission);
    // The next step; nothing on the last.
    void advance();
    // The previous step; nothing on the first.
    void back();

Q_SIGNALS:
    void stepChanged();
    void permissionStateChanged(vumo::app::Permission permission);
    void stuckPermissionChanged();

private:
    Permissions m_permissions;
    Step m_step = firstStep;
    std::map<Permission, PermissionState> m_states;
    std::optional<Permission> m_stuck;
};

} // namespace vumo::app
