#pragma once

#include "VumoKit/support/Date.h"
#include "VumoNotch/shell/permissions/ActivationReasons.h"
#include "VumoNotch/shell/permissions/AlertPresenter.h"
#include "VumoPlatform/runtime/Scheduler.h"
#include "VumoPlatform/workspace/SettingsPages.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace vumo::app {

// Brings the application forward while a system prompt or an explanatory alert may be up. Main thread.
class PermissionPrompt final : public QObject {
public:
    // Time for the application to come forward before the prompt shows.
    static constexpr kit::TimeInterval bodyDelay = 0.15;
    // A system prompt stays up after the call that raised it returns; the application stays
    // regular this long after, so the prompt is not left behind another window.
    static constexpr kit::TimeInterval holdAfterBody = 30.0;

    static const QString openSettingsButton;
    static const QString notNowButton;

    PermissionPrompt(ActivationReasons& reasons, AlertPresenter& alerts, platform::SettingsPages& pages,
                     platform::Scheduler& scheduler);
    ~PermissionPrompt() override;

    // Runs `body` 0.15 s from now, with the application regular from now until 30 s after `body`.
    void withActivation(std::function<void()> body);
    // Shows `title` and `message` with "Open Settings" and "Not Now"; the first opens the page for
    // `settingsPane` when one is given. True when the user chose "Open Settings".
    bool explain(const QString& title, const QString& message, const std::optional<QString>& settingsPane);

private:
    ActivationReasons& m_reasons;
    AlertPresenter& m_alerts;
    platform::SettingsPages& m_pages;
    platform::Scheduler& m_scheduler;
    // Reasons this object still holds, given back when it goes.
    int m_held = 0;
};

} // namespace vumo::app
