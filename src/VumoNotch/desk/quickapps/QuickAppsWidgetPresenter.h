#pragma once

#include "VumoNotch/desk/quickapps/QuickAppActions.h"

#include "VumoNotch/desk/quickapps/QuickAppTileListModel.h"
#include "VumoNotch/views/ViewClock.h"

#include <QObject>

namespace vumo::kit {
class ClockSource;
}

namespace vumo::app {

struct RudaWidgetEnvironment;
struct RudaWidgetKind;

class RudaActions;
class NotchViewModel;

// The quick apps widget: one tile per app of the model's list, in its order, keyed by the app's id.
// While the view is shown, the tiles read their missing and running marks again about once a second,
// so an app started or quit elsewhere shows it; an icon is read again only when its app's entry
// changed. Launching and choosing the apps go
// through the Desk actions. Main thread only.
class QuickAppsWidgetPresenter final : public QObject {
    Q_OBJECT
    // QuickAppTileListModel: one `tile` (a QuickAppTile) per app.
    Q_PROPERTY(QObject* tiles READ tilesObject CONSTANT)
    Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged)

public:
    static constexpr kit::TimeInterval readInterval = 1;

    // The model, actions, clock and scheduler must outlive the presenter.
    QuickAppsWidgetPresenter(NotchViewModel& model, RudaActions& actions, const kit::ClockSource& clock,
                             platform::Scheduler& scheduler, QObject* parent = nullptr);
    ~QuickAppsWidgetPresenter() override;

    QuickAppTileListModel& tiles() { return m_tiles; }
    QObject* tilesObject() { return &m_tiles; }
    bool empty() const { return m_tiles.rowCount() == 0; }

    // The grid's column count for its width.
    Q_INVOKABLE int columns(double width) const;
    // The header's "+" and the empty state's button: the settings window at its quick apps page.
    Q_INVOKABLE void configure();
    // The view came on screen or left it; the marks are read again only in between.
    Q_INVOKABLE void setShown(bool shown);

signals:
    void emptyChanged();

private:
    void refresh();

    NotchViewModel& m_model;
    RudaActions& m_actions;
    QuickAppActions m_appActions;
    QuickAppTileListModel m_tiles{m_appActions};
    ViewClock m_viewClock;
};

// The widget's entry in the Desk's catalogue.
RudaWidgetKind quickAppsWidgetKind(const RudaWidgetEnvironment& environment);

} // namespace vumo::app
