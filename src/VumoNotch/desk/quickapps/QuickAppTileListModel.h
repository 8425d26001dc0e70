#pragma once

#include "VumoNotch/desk/quickapps/QuickAppTile.h"
#include "VumoNotch/views/KeyedListModel.h"

#include <memory>

namespace vumo::app {

namespace detail {
// A tile's delegate may still read it while the grid tears the delegate down.
struct DeleteTileLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};
} // namespace detail

// The quick apps widget's tiles, one QuickAppTile per app, keyed by the app's id. Main thread only.
class QuickAppTileListModel final
    : public KeyedListModel<std::unique_ptr<QuickAppTile, detail::DeleteTileLater>, services::QuickApp> {
    Q_OBJECT
public:
    using Stored = std::unique_ptr<QuickAppTile, detail::DeleteTileLater>;
    enum Role { tileRole = Qt::UserRole + 1 };

    // The actions must outlive the model.
    explicit QuickAppTileListModel(QuickAppActions& actions, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QuickAppTile* tileAt(int index) const;
    // Brings the tiles to `apps`; the tiles that come or change read their looks at once.
    void setApps(const std::vector<services::QuickApp>& apps);
    // Every tile reads its looks again. Whether the apps run is looked up once for all of them.
    void readAll();

protected:
    bool sameKey(const Stored& kept, const services::QuickApp& app) const override;
    Stored make(const services::QuickApp& app) override;
    QList<int> refresh(Stored& kept, const services::QuickApp& app) override;

private:
    QuickAppActions& m_actions;
    // The last look at which apps run, for the tiles made or changed while the tiles are brought to a
    // new list.
    platform::RunningSnapshot m_running;
};

} // namespace vumo::app
