#include "VumoNotch/settings/PaneModel.h"

namespace vumo::app {

void PaneModel::setFacts(PaneFacts* facts) {
    if (facts == nullptr || m_facts != nullptr) {
        return;
    }
    m_facts = facts;
    attachFrom(*facts);
    emit factsChanged();
}

bool PaneModel::attachOnce() {
    if (m_attached) {
        return false;
    }
    m_attached = true;
    return true;
}

} // namespace vumo::app
