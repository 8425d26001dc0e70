/*
 * Holds one quick app together with the icon, missing and running values last read for it through
 * the desk actions. Construction and a change of app both read them again, and launching relies on
 * the stored result.
 */
#include "VumoNotch/views/QuickAppTile.h"

#include "VumoNotch/core/quickapps/QuickAppsRules.h"
#include "VumoNotch/core/surface/DeskActions.h"
#include "VumoPlatform/support/QtText.h"

namespace vumo::app {

QuickAppTile::QuickAppTile(const services::QuickApp& app, DeskActions& actions, QObject* parent)
    : QObject(parent), m_app(app), m_actions(actions) {
    read();
}

void QuickAppTile::setApp(const services::QuickApp& app) {
    if (app == m_app) {
        return;
    }
    m_app = app;
    emit appChanged();
    // Handlers of appChanged still see the previous app's icon and state; the signals from this
    // read announce the new ones.
    read();
}

QString QuickAppTile::appId() const {
    return platform::toQString(m_app.id.toString());
}

QString QuickAppTile::helpText() const {
    return QuickAppsRules::helpText(m_app.name, m_missing);
}

void QuickAppTile::read() {
    QImage icon = m_actions.quickAppIcon(m_app, iconPixels);
    if (icon != m_icon) {
        m_icon = std::move(icon);
        emit iconChanged();
    }
    const bool missing = m_actions.isQuickAppMissing(m_app);
    const bool running = m_actions.isQuickAppRunning(m_app);
    // One signal covers both flags, so both are stored before it goes out.
    if (missing != m_missing || running != m_running) {
        m_missing = missing;
        m_running = running;
        emit stateChanged();
    }
}

void QuickAppTile::launch() {
    if (!m_missing) {
        m_actions.launchQuickApp(m_app);
    }
}

} // namespace vumo::app
