/*
 * Condenses the notch's model and the hub's Tray into one RudaContent value and tells QML which of
 * its fields differ from the last one. Model and Tray signals all lead to refresh(), which
 * rebuilds the whole value, while the pipeline runner's signal leads to refreshBanner(), which
 * keeps the banner apart. The button methods pass straight to DrawerActions and change nothing
 * here.
 */
#include "VumoNotch/desk/RudaPresenter.h"

#include "VumoNotch/desk/RudaHub.h"

#include "VumoNotch/core/surface/DrawerActions.h"
#include "VumoPlatform/support/QtText.h"
#include "VumoServices/pipelines/PipelineRunner.h"
#include "VumoUI/tokens/Vumo.h"
// The model's header reaches its panel through inline accessors that need the whole type.
#include "VumoNotch/core/surface/NotchPanel.h"
#include "VumoNotch/core/surface/NotchViewModel.h"

#include <utility>

namespace vumo::app {

RudaPresenter::RudaPresenter(NotchViewModel& model, DrawerActions& actions, RudaHub* hub,
                             std::unique_ptr<RudaWidgets> widgets, QObject* parent)
    : QObject(parent), m_model(model), m_actions(actions), m_hub(hub), m_widgets(std::move(widgets)) {
    for (const auto signal : {&NotchViewModel::stateChanged, &NotchViewModel::contentSizeChanged,
                              &NotchViewModel::geometryChanged, &NotchViewModel::layoutChanged}) {
        connect(&model, signal, this, &RudaPresenter::refresh);
    }
    if (hub) {
        // While the notch is closed refresh() returns early on this signal; the next refresh with
        // the notch open reads the Tray anew, so the change is not lost.
        connect(hub, &RudaHub::trayChanged, this, &RudaPresenter::refresh);
        connect(&hub->pipelineRunner(), &services::PipelineRunner::stateChanged, this,
                &RudaPresenter::refreshBanner);
    }
    // Before the drawer first opens it shows the Desk, as it will when it does.
    m_content.tab = kit::RudaTab::ruda;
    m_content.inset = ui::Vumo::Metric::rudaContentPadding;
    // Gets past the closed-notch check because m_refreshed is still false, so the content is
    // filled before the constructor returns.
    refresh();
    refreshBanner();
}

QString RudaPresenter::tab() const {
    return platform::toQString(kit::rawValue(m_content.tab));
}

QVariantList RudaPresenter::cells() const {
    QVariantList cells;
    cells.reserve(static_cast<qsizetype>(m_content.cells.size()));
    for (const RudaCell& cell : m_content.cells) {
        cells.push_back(QVariant::fromValue(cell));
    }
    return cells;
}

void RudaPresenter::selectTab(const QString& tab) {
    m_actions.selectTab(tab);
}

void RudaPresenter::close() {
    m_actions.close();
}

void RudaPresenter::openSettings() {
    m_actions.openSettings();
}

void RudaPresenter::undoPipeline() {
    m_actions.undoPipeline();
}

void RudaPresenter::pasteIntoTray() {
    m_actions.pasteIntoTray();
}

void RudaPresenter::refresh() {
    RudaContent::Inputs in;
    // A state that names no tab keeps the current one: if the Tray was showing, it stays on the
    // Tray.
    in.tab = m_model.state().tab().value_or(m_content.tab);
    in.contentWidth = m_model.currentContentSize().width;
    in.notchWidth = m_model.geometry().notchSize.width;
    in.headerHeight = m_model.geometry().openHeaderHeight();
    in.inset = ui::Vumo::Metric::rudaContentPadding;
    in.placements = m_model.layout().placements;
    in.hasTrayItems = m_hub && !m_hub->trayItems().empty();
    in.hasTrayStore = m_hub != nullptr;
    // Only the open notch has the drawer's width; a closing drawer keeps its last look.
    if (!m_model.state().isOpen() && m_refreshed) {
        return;
    }
    m_refreshed = true;
    // The new content is in place before the first signal goes out, so a slot that reads several
    // properties finds them all from the same refresh.
    const RudaContent was = std::exchange(m_content, RudaContent::from(in));
    const auto tell = [this](bool changed, void (RudaPresenter::*signal)()) {
        if (changed) {
            emit(this->*signal)();
        }
    };
    // A field behind a notifying property needs its own line here, or QML keeps showing its old
    // value. The inset has none because its property is constant.
    tell(was.tab != m_content.tab, &RudaPresenter::tabChanged);
    tell(was.headerHeight != m_content.headerHeight, &RudaPresenter::headerHeightChanged);
    tell(was.sideZoneWidth != m_content.sideZoneWidth, &RudaPresenter::sideZoneWidthChanged);
    tell(was.notchWidth != m_content.notchWidth, &RudaPresenter::notchWidthChanged);
    // Also serves the `empty` property, which is derived from the cells and shares their signal.
    tell(was.cells != m_content.cells, &RudaPresenter::cellsChanged);
    tell(was.badgeVisible != m_content.badgeVisible, &RudaPresenter::badgeVisibleChanged);
    tell(was.trayAvailable != m_content.trayAvailable, &RudaPresenter::trayAvailableChanged);
}

void RudaPresenter::refreshBanner() {
    const services::PipelineRunner* runner = m_hub ? &m_hub->pipelineRunner() : nullptr;
    // Unlike refresh(), this does not look at whether the notch is open. Without a hub the banner
    // is the default one.
    PipelineBannerContent next =
        runner != nullptr ? PipelineBannerContent::from(runner->state()) : PipelineBannerContent{};
    if (next != m_banner) {
        m_banner = std::move(next);
        emit bannerChanged();
    }
}

} // namespace vumo::app
