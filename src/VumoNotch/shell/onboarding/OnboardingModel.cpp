/*
 * Keeps onboarding's state and announces changes to it by signals. Step numbers, step names and
 * the moves forward and back all pass through the same range check. Permission states are read
 * through the supplied callbacks, and a request compares the state before and after the system's
 * answer to find a permission that did not move.
 */
#include "VumoNotch/shell/onboarding/OnboardingModel.h"

#include <QPointer>

#include <cctype>
#include <utility>

namespace vumo::app {

std::optional<OnboardingModel::Step> OnboardingModel::step(int number) {
    if (number < int(firstStep) || number > int(lastStep)) {
        return std::nullopt;
    }
    return Step(number);
}

std::optional<OnboardingModel::Step> OnboardingModel::stepNamed(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    // Any number past the last step names none, however long it is, so the digits are only
    // counted up to a bound and can never overflow.
    int value = 0;
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
        // Once the value is above 4, further digits are checked but no longer added: "999" stops
        // at 9 and is refused, "03" gives 3, and the largest value reachable is 49.
        if (value <= int(lastStep)) {
            value = value * 10 + (c - '0');
        }
    }
    // Minus zero is still the first step; other negative numbers fall below the range.
    return step(negative ? -value : value);
}

OnboardingModel::OnboardingModel(Permissions permissions, QObject* parent)
    : QObject(parent), m_permissions(std::move(permissions)) {}

void OnboardingModel::setStep(Step step) {
    if (step == m_step) {
        return;
    }
    m_step = step;
    Q_EMIT stepChanged();
}

void OnboardingModel::setStuckPermission(std::optional<Permission> permission) {
    if (permission == m_stuck) {
        return;
    }
    m_stuck = permission;
    Q_EMIT stuckPermissionChanged();
}

void OnboardingModel::refreshPermissions() {
    for (const Permission permission : m_permissions.offered) {
        m_states[permission] = m_permissions.state(permission);
        Q_EMIT permissionStateChanged(permission);
    }
}

void OnboardingModel::request(Permission permission) {
    // Read afresh rather than from m_states, which may be out of date or have no entry yet.
    const PermissionState before = m_permissions.state(permission);
    m_permissions.request(permission, [model = QPointer(this), permission, before](bool) {
        // The window, and this model with it, may be gone by the time the system answers.
        if (!model) {
            return;
        }
        model->refreshPermissions();
        const PermissionState after = model->m_permissions.state(permission);
        // Denied before and after marks it stuck; notDetermined turning into denied does not,
        // since the request did change something.
        if (after == before && before != PermissionState::granted) {
            model->setStuckPermission(permission);
        }
    });
}

void OnboardingModel::advance() {
    if (const auto next = step(int(m_step) + 1)) {
        setStep(*next);
    }
}

void OnboardingModel::back() {
    if (const auto previous = step(int(m_step) - 1)) {
        setStep(*previous);
    }
}

} // namespace vumo::app
