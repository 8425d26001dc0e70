/*
 * Joins the hub's list of quick apps to the tile model behind the widget. A changed list goes
 * through refresh, which brings the tiles to it, while a tick of the view clock only has the
 * existing tiles read again. setShown passes the view's visibility on to that clock, and the
 * factory at the end builds a presenter with the environment's clock and scheduler.
 */
#include "VumoNotch/desk/quickapps/QuickAppsWidgetPresenter.h"

#include "VumoNotch/desk/RudaWidgets.h"

#include "VumoNotch/desk/RudaHub.h"

#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/quickapps/QuickAppsRules.h"
// The model's header reaches its panel through inline accessors that need the whole type.
#include "VumoNotch/core/surface/NotchPanel.h"
#include "VumoNotch/core/surface/NotchViewModel.h"

namespace vumo::app {

QuickAppsWidgetPresenter::QuickAppsWidgetPresenter(NotchViewModel& model, RudaActions& actions,
                                                   const kit::ClockSource& clock,
                                                   platform::Scheduler& scheduler, QObject* parent)
    : QObject(parent), m_model(model), m_actions(actions), m_appActions(actions),
      m_viewClock(clock, scheduler, readInterval) {
    connect(&m_actions.hub(), &RudaHub::quickAppsChanged, this, &QuickAppsWidgetPresenter::refresh);
    // Another service can answer differently for the same apps.
    connect(&m_viewClock, &ViewClock::ticked, &m_tiles, &QuickAppTileListModel::readAll);
    // The signal tells only of later changes, so the list as it stands now is read here.
    refresh();
}

QuickAppsWidgetPresenter::~QuickAppsWidgetPresenter() = default;

int QuickAppsWidgetPresenter::columns(double width) const {
    return QuickAppsRules::columns(width);
}

void QuickAppsWidgetPresenter::configure() {
    m_appActions.configureQuickApps();
}

void QuickAppsWidgetPresenter::setShown(bool shown) {
    m_viewClock.setShown(shown);
}

void QuickAppsWidgetPresenter::refresh() {
    const bool wasEmpty = empty();
    m_tiles.setApps(m_actions.hub().quickApps());
    // Compared with the state before the update, so the signal goes out only when the list becomes
    // empty or stops being empty.
    if (wasEmpty != empty()) {
        emit emptyChanged();
    }
}

// The quick-launch applications.
RudaWidgetKind quickAppsWidgetKind(const RudaWidgetEnvironment& environment) {
    // The lambda captures its own copy of the environment, as it may be called after this function
    // has returned.
    return {QStringLiteral("QuickAppsWidget.qml"),
            [environment](NotchViewModel& model, RudaActions& actions) -> std::unique_ptr<QObject> {
                return std::make_unique<QuickAppsWidgetPresenter>(model, actions, environment.clock,
                                                                  environment.scheduler);
            }};
}

} // namespace vumo::app
