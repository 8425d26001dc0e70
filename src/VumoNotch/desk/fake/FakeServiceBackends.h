/*
 * Gathers the doubles a Desk hub needs in one struct, so a test can reach each of them directly
 * beside the hub made over them. `hubEnvironment` joins them to the caller's settings, clock,
 * scheduler and data folder. `notifications` stands apart and is not put into that environment.
 */
#pragma once

#include "VumoKit/support/NotificationCenter.h"
#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/RudaHub.h"
#include "VumoNotch/desk/fake/RecordingRudaDesktop.h"
#include "VumoPlatform/archives/fake/FakeArchiver.h"
#include "VumoPlatform/documents/fake/FakePaperSource.h"
#include "VumoPlatform/images/fake/FakeImageCodec.h"
#include "VumoPlatform/location/fake/FakeLocationManager.h"
#include "VumoPlatform/location/fake/FakeReverseGeocoder.h"
#include "VumoPlatform/pasteboard/fake/FakeClipboardWriter.h"
#include "VumoPlatform/pasteboard/fake/FakeGeneralPasteboard.h"
#include "VumoPlatform/runtime/fake/ManualSerialQueue.h"
#include "VumoPlatform/shortcuts/fake/FakeShortcutLibrary.h"
#include "VumoPlatform/weather/fake/FakeWeatherService.h"
#include "VumoPlatform/workspace/fake/FakeApplicationCatalog.h"
#include "VumoPlatform/workspace/fake/FakeFrontmostApplication.h"
#include "VumoServices/pipelines/fake/FakeDocumentWorker.h"

namespace vumo::app {

// The platform facilities behind the Desk's shared services, as doubles.
struct FakeServiceBackends {
    // What the Desk's hub is made over: these doubles, with the files in `dataFolder`.
    RudaHubEnvironment hubEnvironment(kit::SettingsStore& settings, const kit::ClockSource& clock,
                                      platform::Scheduler& scheduler, const QString& dataFolder) {
        // `shortcuts` is dereferenced at this call, so pointing it elsewhere later does not change
        // an environment already returned. The entries of `.pipelines` carry no names and are
        // matched by position, so their order must follow the order of that type's members.
        return {.settings = settings,
                .clock = clock,
                .scheduler = scheduler,
                .shortcuts = *shortcuts,
                .applications = applications,
                .pasteboard = pasteboard,
                .frontmost = frontmost,
                .clipboardImages = clipboardImages,
                .location = location,
                .placeNames = placeNames,
                .weather = weather,
                .desktop = desktop,
                .trayFiles = trayFiles,
                .pipelines = {images, archives, clipboardWriter, documents, paper},
                .dataFolder = dataFolder};
    }

    // `shortcuts` points here by default. A copy of the struct would take over the pointer as it
    // is and so still refer to the original's library.
    platform::FakeShortcutLibrary shortcutLibrary;
    // What the hub runs shortcuts with; a test may point it at real programs before the hub is made.
    platform::ShortcutLibrary* shortcuts = &shortcutLibrary;
    platform::FakeApplicationCatalog applications;
    platform::FakeGeneralPasteboard pasteboard;
    // A queue apart from `trayFiles`, so a test can deal with the clipboard's image work and the
    // tray's file work separately.
    platform::ManualSerialQueue clipboardImages;
    platform::FakeLocationManager location;
    platform::FakeReverseGeocoder placeNames;
    platform::FakeWeatherService weather;
    RecordingRudaDesktop desktop;
    platform::FakeFrontmostApplication frontmost;
    platform::ManualSerialQueue trayFiles;
    platform::FakeImageCodec images;
    platform::FakeArchiver archives;
    // Goes to the pipelines, while `pasteboard` goes to the hub itself; nothing in this struct
    // links the two.
    platform::FakeClipboardWriter clipboardWriter;
    services::FakeDocumentWorker documents;
    platform::FakePaperSource paper;
    // Delivers at once.
    kit::NotificationCenter notifications;
};

} // namespace vumo::app
