/*
 * Takes one snapshot of the running application and turns it into the diagnostics report. build()
 * reads the live objects through the references in Sources, lets the row helpers word the screens
 * and service states, and leaves the final assembly to DiagnosticsReport::make. An unset callback
 * or a null media source does not stop the report: it ends as a dash, a zero, an empty list or a
 * false flag.
 */
#include "VumoNotch/shell/diagnostics/DiagnosticsBuilder.h"

#include "VumoNotch/desk/RudaHub.h"

#include "VumoKit/settings/SettingsStore.h"
#include "VumoKit/support/ClockSource.h"
#include "VumoNotch/bridge/ActivityBridge.h"
#include "VumoNotch/core/surface/NotchWindowController.h"
#include "VumoNotch/shell/diagnostics/DiagnosticsRows.h"
#include "VumoPlatform/diagnostics/DiagnosticsLog.h"
#include "VumoServices/brightness/BrightnessService.h"
#include "VumoServices/calendar/CalendarService.h"
#include "VumoServices/eventtap/EventTapService.h"
#include "VumoServices/idle/IdleService.h"
#include "VumoServices/nowplaying/NowPlayingSource.h"
#include "VumoServices/updates/UpdateService.h"
#include "VumoSync/coordinator/SyncCoordinator.h"
#include "VumoSync/repository/RudaRepository.h"

namespace vumo::app {

namespace {

// The mark the report shows for a fact the build does not have.
constexpr const char* missing = "\u2014";

// Replaces only an empty text; one made of blanks passes through unchanged.
std::string orMissing(std::string text) {
    return text.empty() ? missing : text;
}

} // namespace

DiagnosticsBuilder::DiagnosticsBuilder(Sources sources) : m_sources(std::move(sources)) {}

services::DiagnosticsReport DiagnosticsBuilder::build() const {
    const Sources& s = m_sources;
    services::DiagnosticsReport::Facts facts;
    facts.version = orMissing(VUMO_VERSION);
    // Builds carry no identifier of their own beyond the version.
    facts.build = missing;
    // An unset callback and one that returns an empty text both give the dash, so the report does
    // not tell the two apart.
    facts.osVersion = s.operatingSystem ? orMissing(s.operatingSystem()) : missing;
    facts.model = s.machineModel ? orMissing(s.machineModel()) : missing;
    facts.profile = s.profile;

    // A display without a view model is skipped, so the report can list fewer screens than
    // displays() returns.
    for (const std::uint32_t id : s.controller.displays()) {
        if (const NotchViewModel* model = s.controller.model(id)) {
            facts.screens.push_back(diagnosticsScreen(model->geometry()));
        }
    }
    if (permissionRows) {
        facts.permissions = permissionRows();
    }
    // The designated initializers must follow the declaration order of DiagnosticsServiceStates,
    // or the code does not compile.
    facts.services = diagnosticsServiceRows({
        .universalNowPlaying =
            s.media != nullptr && s.media->capabilities().contains(services::Capability::universalNowPlaying),
        .accessibilityTrusted = s.eventTap.hasAccessibility(),
        .brightness = s.brightness.source(),
        .bluetooth = s.bridge.bluetoothStatus(),
        .calendar = s.bridge.calendar().access(),
        .push = s.sync.push(),
        .keepingAwake = s.idle.isKeepingAwake(),
        .updateChannel = services::UpdateService::updateChannel(s.profile).toStdString(),
    });

    facts.syncSummary = s.sync.summary().toStdString();
    facts.widgetCount = static_cast<int>(s.settings.enabledWidgets().size());
    facts.trayCount = static_cast<int>(s.hub.trayItems().size());
    facts.clipCount = static_cast<int>(s.hub.clips().size());
    // Asked for at each build, because the store may open after the builder was made. Until then
    // the to-do count reads 0, the same as for an open store without to-dos.
    const sync::RudaRepository* repository = s.repository ? s.repository() : nullptr;
    facts.todoCount = repository != nullptr ? static_cast<int>(repository->todos().size()) : 0;
    for (const QString& line : s.log.recentLines(logLines)) {
        facts.logTail.push_back(line.toStdString());
    }
    facts.generatedAt = s.clock.now();
    return services::DiagnosticsReport::make(facts);
}

} // namespace vumo::app
