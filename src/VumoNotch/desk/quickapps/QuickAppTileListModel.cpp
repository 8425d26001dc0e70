/*
 * Keeps one live tile object per quick app and hands it to its delegate through a single role.
 * setApps takes one snapshot of the running apps, then starts the keyed update, whose make and
 * refresh steps pass that snapshot from m_running on to the tiles. readAll leaves the rows as they
 * are and has the existing tiles read again.
 */
#include "VumoNotch/desk/quickapps/QuickAppTileListModel.h"

#include "VumoNotch/desk/quickapps/QuickAppActions.h"

namespace vumo::app {

QuickAppTileListModel::QuickAppTileListModel(QuickAppActions& actions, QObject* parent)
    : KeyedListModel(parent), m_actions(actions) {}

QVariant QuickAppTileListModel::data(const QModelIndex& index, int role) const {
    const Stored* stored = at(index.row());
    if (!index.isValid() || stored == nullptr || role != tileRole) {
        return {};
    }
    // The row keeps ownership; the view gets a plain QObject pointer.
    return QVariant::fromValue(static_cast<QObject*>(stored->get()));
}

QHash<int, QByteArray> QuickAppTileListModel::roleNames() const {
    return {{tileRole, "tile"}};
}

QuickAppTile* QuickAppTileListModel::tileAt(int index) const {
    const Stored* stored = at(index);
    return stored == nullptr ? nullptr : stored->get();
}

void QuickAppTileListModel::setApps(const std::vector<services::QuickApp>& apps) {
    // Must come before update: make and refresh hand m_running to the tiles, which would otherwise
    // show the previous look.
    m_running = m_actions.runningQuickApps(apps);
    update(apps);
}

void QuickAppTileListModel::readAll() {
    std::vector<services::QuickApp> apps;
    apps.reserve(rows().size());
    for (const Stored& tile : rows()) {
        apps.push_back(tile->app());
    }
    m_running = m_actions.runningQuickApps(apps);
    for (const Stored& tile : rows()) {
        tile->read(m_running);
    }
}

// Only the id counts, so a renamed app still matches its tile.
bool QuickAppTileListModel::sameKey(const Stored& kept, const services::QuickApp& app) const {
    return kept->app().id == app.id;
}

QuickAppTileListModel::Stored QuickAppTileListModel::make(const services::QuickApp& app) {
    // Owned by the model as well, so tiles still waiting to be deleted go with it.
    return Stored(new QuickAppTile(app, m_actions, m_running, this));
}

QList<int> QuickAppTileListModel::refresh(Stored& kept, const services::QuickApp& app) {
    // The tile tells its delegate itself; the role still names the same object.
    kept->setApp(app, m_running);
    return {};
}

} // namespace vumo::app
