#include "VumoNotch/desk/quickapps/QuickAppTile.h"

#include "VumoNotch/desk/quickapps/QuickAppActions.h"
#include "VumoNotch/desk/quickapps/QuickAppsRules.h"
#include "VumoPlatform/support/QtText.h"

namespace vumo::app {

QuickAppTile::QuickAppTile(const services::QuickApp& app, QuickAppActions& actions,
                           const platform::RunningSnapshot& running, QObject* parent)
    : QObject(parent), m_app(app), m_actions(actions) {
    read(running);
}

void QuickAppTile::setApp(const services::QuickApp& app, const platform::RunningSnapshot& running) {
    if (app == m_app) {
        return;
    }
    m_app = app;
    emit appChanged();
    read(running);
}

QString QuickAppTile::appId() const {
    return platform::toQString(m_app.id.toString());
}

QString QuickAppTile::helpText() const {
    return QuickAppsRules::helpText(m_app.name, m_missing);
}

void QuickAppTile::read(const platform::RunningSnapshot& runningApps) {
    std::optional<services::QuickAppEntry> entry = m_actions.quickAppEntry(m_app);
    // Finding the icon in the theme and decoding it costs far more than the rest of a reading, and
    // only a changed entry can bring another icon.
    if (!m_iconEntry || *m_iconEntry != entry) {
        QImage icon = entry ? m_actions.quickAppIcon(m_app, iconPixels) : QImage();
        m_iconEntry = std::move(entry);
        if (icon != m_icon) {
            m_icon = std::move(icon);
            emit iconChanged();
        }
    }
    // Without the service nothing is found, and yet nothing counts as missing.
    const bool missing = !*m_iconEntry && m_actions.isQuickAppMissing(m_app);
    const bool running = runningApps.contains(m_app.appId);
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
