/*
 * Turns the drawer's plain calls into work for others: tab, close and paste go to the model, Tray
 * and pipeline changes to the hub's services, and settings requests to the notification centre. It
 * keeps no state of its own beyond the menu popper.
 */
#include "VumoNotch/desk/RudaActions.h"

#include "VumoNotch/desk/RudaHub.h"
#include "VumoNotch/desk/tray/TrayUndoneItems.h"

#include "VumoKit/notch/NotchStateMachine.h"
#include "VumoKit/support/NotificationCenter.h"
#include "VumoNotch/core/surface/NotchPanel.h"
#include "VumoNotch/core/surface/NotchViewModel.h"
#include "VumoServices/pipelines/PipelineRunner.h"
#include "VumoServices/tray/TrayStore.h"

namespace vumo::app {

// The environment is copied, but its members are references, so the copy reaches the same
// services.
RudaActions::RudaActions(NotchViewModel& model, const RudaActionsEnvironment& environment, QObject* parent)
    : QObject(parent), m_model(model), m_environment(environment) {}

void RudaActions::popUpMenu(const NotchMenu& menu, QPoint globalPosition) {
    if (m_menuPopper && !menu.empty()) {
        m_menuPopper(menu, globalPosition);
    }
}

// Text that matches no tab yields no value, and then no event is sent.
void RudaActions::selectTab(const QString& tab) {
    if (const auto value = kit::fromRawValue<kit::RudaTab>(tab.toStdString())) {
        m_model.send(kit::NotchEvent::selectTab(*value));
    }
}

void RudaActions::close() {
    m_model.send(kit::NotchEvent::forceClose());
}

void RudaActions::openSettings() {
    m_environment.notifications.post(RudaNotifications::openSettings);
}

// undo() runs while the arguments are evaluated, so items leave the Tray only after it has
// returned.
void RudaActions::undoPipeline() {
    removeTrayItems(undoneTrayItems(hub().trayItems(), hub().pipelineRunner().undo()));
}

void RudaActions::pasteIntoTray() {
    m_model.pasteIntoTray();
}

void RudaActions::removeTrayItems(const std::vector<services::TrayItem>& items) {
    for (const auto& item : items) {
        hub().trayStore().remove(item);
    }
}

void RudaActions::clearTray() {
    hub().trayStore().removeAll();
}

void RudaActions::openSettingsPage(const char* page) {
    openSettings();
    m_environment.notifications.post(page);
}

} // namespace vumo::app
