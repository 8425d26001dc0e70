/*
 * Keeps an activation reason held around anything the user has to see. withActivation() holds one
 * across two chained timers, while explain() holds one just for the length of its blocking alert.
 */
#include "VumoNotch/shell/permissions/PermissionPrompt.h"

#include "VumoPlatform/runtime/MainThread.h"

namespace vumo::app {

const QString PermissionPrompt::openSettingsButton = QStringLiteral("Open Settings");
const QString PermissionPrompt::notNowButton = QStringLiteral("Not Now");

PermissionPrompt::PermissionPrompt(ActivationReasons& reasons, AlertPresenter& alerts,
                                   platform::SettingsPages& pages, platform::Scheduler& scheduler)
    : m_reasons(reasons), m_alerts(alerts), m_pages(pages), m_scheduler(scheduler) {}

PermissionPrompt::~PermissionPrompt() {
    // Pending timer callbacks do nothing once this object is gone, so the reasons they would have
    // released are given back here.
    for (; m_held > 0; --m_held) {
        m_reasons.release();
    }
}

void PermissionPrompt::withActivation(std::function<void()> body) {
    m_reasons.retain();
    ++m_held;
    m_scheduler.scheduleOnce(
        bodyDelay, platform::weakCallback(this, [body = std::move(body)](PermissionPrompt* self) {
            // Scheduled before the body runs, so nothing here touches this object afterwards; the
            // release falls due about 30.15 s after withActivation().
            self->m_scheduler.scheduleOnce(holdAfterBody,
                                           platform::weakCallback(self, [](PermissionPrompt* prompt) {
                                               --prompt->m_held;
                                               prompt->m_reasons.release();
                                           }));
            body();
        }));
}

bool PermissionPrompt::explain(const QString& title, const QString& message,
                               const std::optional<QString>& settingsPane) {
    m_reasons.retain();
    const std::optional<int> chosen = m_alerts.present({title, message, {openSettingsButton, notNowButton}});
    // An alert closed without a button gives no index, which is unequal to 0 and so counts as not
    // now.
    const bool openSettings = chosen == 0;
    if (openSettings && settingsPane) {
        m_pages.open(*settingsPane);
    }
    m_reasons.release();
    return openSettings;
}

} // namespace vumo::app
