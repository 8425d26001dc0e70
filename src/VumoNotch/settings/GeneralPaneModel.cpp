/*
 * Keeps the geometry report in step with the two notch-size corrections. `attach` watches both
 * settings and reads the report once; a change of either runs `correctionChanged`, which rebuilds
 * and then reads again.
 */
#include "VumoNotch/settings/GeneralPaneModel.h"

#include "VumoNotch/settings/GeneralAndAboutPanesContext.h"
#include "VumoNotch/settings/SettingWatcher.h"
#include "VumoNotch/settings/SettingsCore.h"

namespace vumo::app {

void GeneralPaneModel::attachFrom(PaneFacts& facts) {
    attach(facts.core(), facts.generalAndAboutPanes());
}

void GeneralPaneModel::attach(SettingsCore& core, GeneralAndAboutPanesContext& generalAndAbout) {
    if (!attachOnce()) {
        return;
    }
    // Set before the watches are made, because `correctionChanged` uses it unchecked.
    m_generalAndAbout = &generalAndAbout;
    SettingWatcher watcher(core.settings());
    m_widthWatch =
        watcher.watch(&kit::SettingsStore::notchWidthAdjust, [this](double) { correctionChanged(); });
    m_heightWatch =
        watcher.watch(&kit::SettingsStore::notchHeightAdjust, [this](double) { correctionChanged(); });
    refresh();
}

void GeneralPaneModel::refresh() {
    if (m_generalAndAbout == nullptr) {
        return;
    }
    const std::string report = m_generalAndAbout->notchGeometryReport();
    const QString text = QString::fromStdString(report);
    if (text != m_geometryReport) {
        m_geometryReport = text;
        emit geometryReportChanged();
    }
}

void GeneralPaneModel::correctionChanged() {
    // The rebuild comes first, or the report would still hold the measurements from before the
    // correction.
    m_generalAndAbout->rebuildNotch();
    refresh();
}

} // namespace vumo::app
