#include "VumoNotch/settings/GeneralPaneModel.h"

#include "VumoNotch/settings/PaneFacts.h"
#include "VumoNotch/settings/SettingWatcher.h"
#include "VumoNotch/settings/SettingsContext.h"

namespace vumo::app {

GeneralPaneModel::GeneralPaneModel(QObject* parent) : QObject(parent) {}

void GeneralPaneModel::setFacts(QObject* facts) {
    if (facts == m_facts) {
        return;
    }
    m_facts = facts;
    emit factsChanged();
    if (auto* paneFacts = qobject_cast<PaneFacts*>(facts); paneFacts != nullptr && m_context == nullptr) {
        attach(paneFacts->context());
    }
}

void GeneralPaneModel::attach(SettingsContext& context) {
    if (m_context != nullptr) {
        return;
    }
    m_context = &context;
    SettingWatcher watcher(context.settings());
    m_widthWatch =
        watcher.watch(&kit::SettingsStore::notchWidthAdjust, [this](double) { correctionChanged(); });
    m_heightWatch =
        watcher.watch(&kit::SettingsStore::notchHeightAdjust, [this](double) { correctionChanged(); });
    refresh();
}

void GeneralPaneModel::refresh() {
    if (m_context == nullptr) {
        return;
    }
    const std::string report = m_context->notchGeometryReport();
    const QString text = QString::fromStdString(report);
    if (text != m_geometryReport) {
        m_geometryReport = text;
        emit geometryReportChanged();
    }
}

void GeneralPaneModel::correctionChanged() {
    m_context->rebuildNotch();
    refresh();
}

} // namespace vumo::app
