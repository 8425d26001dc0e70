/*
 * Keeps a snapshot of what the Sync card shows and announces a change only when a new reading
 * differs from it. The coordinator's signals, the sync switch and a one-second timer all lead to
 * update, which reads everything afresh and lets syncLines choose the lines. attach makes these
 * connections once; until then update returns early and the card shows its initial values.
 */
#include "VumoNotch/settings/SyncCardModel.h"

#include "VumoNotch/settings/GeneralAndAboutPanesContext.h"
#include "VumoNotch/settings/SettingWatcher.h"
#include "VumoNotch/settings/SettingsCore.h"

namespace vumo::app {

SyncCardModel::SyncCardModel(QObject* parent) : PaneModel(parent) {
    m_lines = syncLines(false, false, {}, std::nullopt, std::nullopt);
    m_clockTick.setInterval(1000);
    connect(&m_clockTick, &QTimer::timeout, this, &SyncCardModel::update);
}

void SyncCardModel::attachFrom(PaneFacts& facts) {
    attach(facts.core(), facts.generalAndAboutPanes());
}

void SyncCardModel::attach(SettingsCore& core, GeneralAndAboutPanesContext& generalAndAbout) {
    if (!attachOnce(&core)) {
        return;
    }
    m_coordinator = generalAndAbout.syncCoordinator();
    if (m_coordinator) {
        for (const auto signal :
             {&sync::SyncCoordinator::statusChanged, &sync::SyncCoordinator::isLocalOnlyChanged,
              &sync::SyncCoordinator::containerErrorChanged, &sync::SyncCoordinator::storeErrorChanged,
              &sync::SyncCoordinator::pushChanged}) {
            connect(m_coordinator.data(), signal, this, &SyncCardModel::update);
        }
        // Runs only with a coordinator, since the clock matters only to its summary.
        m_clockTick.start();
    }
    m_switchWatch =
        SettingWatcher(core.settings()).watch(&kit::SettingsStore::syncEnabled, [this](bool) { update(); });
    // The connections report later changes only, so the state as it stands now is read once here.
    update();
}

void SyncCardModel::checkNow() {
    // The QPointer turns null when the coordinator is destroyed, so a late click does nothing.
    if (m_coordinator) {
        m_coordinator->refreshAccountStatus();
    }
}

void SyncCardModel::update() {
    if (core() == nullptr) {
        return;
    }
    const bool enabled = core()->settings().syncEnabled();
    QString summary = QStringLiteral("Synced");
    bool unavailable = false;
    SyncLines lines;
    if (m_coordinator) {
        summary = m_coordinator->summary();
        unavailable =
            m_coordinator->status().unavailability().has_value() || m_coordinator->status().isConnecting();
        std::optional<QString> error = m_coordinator->containerError();
        // An empty message counts as no error, so it is neither compared nor shown as one.
        if (error && error->isEmpty()) {
            error.reset();
        }
        lines = syncLines(enabled, m_coordinator->isLocalOnly(), m_coordinator->push(), error,
                          m_coordinator->storeError(), m_coordinator->hasCloudConfiguration());
    } else {
        // Nothing opened yet: what a coordinator says before it starts.
        lines = syncLines(enabled, false, {}, std::nullopt, std::nullopt);
    }
    // With a tick each second, most readings may equal the last; the signal is sent only for a
    // difference, and after all three fields are set, so that its receivers read a consistent
    // state.
    if (summary != m_summary || unavailable != m_unavailable || !(lines == m_lines)) {
        m_summary = summary;
        m_unavailable = unavailable;
        m_lines = lines;
        emit changed();
    }
}

} // namespace vumo::app
