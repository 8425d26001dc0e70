#include "VumoNotch/settings/PaneModel.h"

namespace vumo::app {

void PaneModel::setFacts(PaneFacts* facts) {
    if (facts == nullptr || m_facts != nullptr) {
        return;
    }
    m_facts = facts;
    attach(facts->context());
    emit factsChanged();
}

void PaneModel::attach(SettingsContext& context) {
    if (m_context != nullptr) {
        return;
    }
    m_context = &context;
    contextAttached(context);
}

void PaneModel::contextAttached(SettingsContext&) {}

} // namespace vumo::app
