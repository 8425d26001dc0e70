#pragma once

#include "VumoServices/bluetooth/BluetoothService.h"
#include "VumoServices/brightness/BrightnessState.h"
#include "VumoServices/calendar/CalendarAccess.h"
#include "VumoServices/diagnostics/DiagnosticsReport.h"
#include "VumoServices/geometry/NotchGeometry.h"
#include "VumoSync/coordinator/SyncCoordinator.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vumo::app {

// The states the diagnostics report's service rows read, taken from the running services.
struct DiagnosticsServiceStates {
    // A now-playing source exists and follows every player, not just a few known ones.
    bool universalNowPlaying = false;
    // The key grab works, so the notch can stand in for the desktop's own level displays.
    bool accessibilityTrusted = false;
    services::BrightnessState::Source brightness = services::BrightnessState::Source::unavailable;
    services::BluetoothService::StartResult bluetooth =
        services::BluetoothService::StartResult::needsPermission;
    services::CalendarAccess calendar = services::CalendarAccess::notDetermined;
    sync::PushRegistration push;
    bool keepingAwake = false;
    // What updates this build ("appcast", or the store a sandboxed build came from).
    std::string updateChannel;
};

// The eight service rows, in the report's order.
std::vector<services::DiagnosticsReport::Row> diagnosticsServiceRows(const DiagnosticsServiceStates& states);

// A screen as the report lists it: "Display <id>", its size and its notch, sizes truncated to whole
// points and joined by "×"; a screen without a camera housing has a "none (synthetic)" notch.
services::DiagnosticsReport::Screen diagnosticsScreen(const services::NotchGeometry& geometry);

// The system's name for itself (os-release's PRETTY_NAME) under `root`: /etc/os-release, else
// /usr/lib/os-release; "Linux" when neither names it.
std::string operatingSystemName(const std::filesystem::path& root = "/");

} // namespace vumo::app
