#include "VumoNotch/settings/GeneralPaneModel.h"

#include "VumoNotch/settings/SettingWatcher.h"
#include "VumoNotch/settings/SettingsContext.h"

namespace vumo::app {

void GeneralPaneModel::contextAttached(SettingsContext& context) {
    SettingWatcher watcher(context.settings());
    m_widthWatch =
        watcher.watch(&kit::SettingsStore::notchWidthAdjust, [this](double) { correctionChanged(); });
    m_heightWatch =
        watcher.watch(&kit::SettingsStore::notchHeightAdjust, [this](double) { correctionChanged(); });
    refresh();
}

void GeneralPaneModel::refresh() {
    if (context() == nullptr) {
        return;
    }
    const std::string report = context()->notchGeometryReport();
    const QString text = QString::fromStdString(report);
    if (text != m_geometryReport) {
        m_geometryReport = text;
        emit geometryReportChanged();
    }
}

void GeneralPaneModel::correctionChanged() {
    context()->rebuildNotch();
    refresh();
}

} // namespace vumo::app
