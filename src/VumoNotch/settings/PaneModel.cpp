/*
 * Hands the first facts a model is given to its attachFrom(), and lets attachOnce() refuse any
 * later attaching.
 */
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

bool PaneModel::attachOnce(SettingsCore* core) {
    // m_facts turns null when its object is destroyed, so setFacts() could pass again; this flag
    // still refuses.
    if (m_attached) {
        return false;
    }
    m_attached = true;
    m_core = core;
    return true;
}

} // namespace vumo::app
