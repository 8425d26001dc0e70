/*
 * Forwards the widget's questions and launches to the quick apps service, reached through the
 * Desk's hub on each call, and keeps no answers, so a repeated question goes to the service again.
 */
#include "VumoNotch/desk/quickapps/QuickAppActions.h"

#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/RudaHub.h"
#include "VumoServices/quickapps/QuickAppsService.h"

namespace vumo::app {

QImage QuickAppActions::quickAppIcon(const services::QuickApp& app, int edgePixels) const {
    return m_desk.hub().quickAppsService().icon(app, edgePixels);
}

bool QuickAppActions::isQuickAppMissing(const services::QuickApp& app) const {
    return m_desk.hub().quickAppsService().isMissing(app);
}

std::optional<services::QuickAppEntry> QuickAppActions::quickAppEntry(const services::QuickApp& app) const {
    return m_desk.hub().quickAppsService().entry(app);
}

platform::RunningSnapshot
QuickAppActions::runningQuickApps(const std::vector<services::QuickApp>& apps) const {
    // Hands over the whole list in one call, so that the answers for all the apps belong to the
    // same moment.
    return m_desk.hub().quickAppsService().running(apps);
}

void QuickAppActions::launchQuickApp(const services::QuickApp& app) {
    m_desk.hub().quickAppsService().launch(app);
}

void QuickAppActions::configureQuickApps() {
    // Goes through the Desk's actions, not the service.
    m_desk.openSettingsPage(RudaNotifications::openQuickApps);
}

} // namespace vumo::app
