/*
 * Bundles one set of fake platform services so that a window controller and the Desk actions can
 * be built over the same objects. A test keeps one instance, hands out what backends() and
 * rudaEnvironment() return, and reaches the doubles through the public members. Both results are
 * given the same notifications and clipboardContent, so the two consumers meet on those two
 * members.
 */
#pragma once

#include "VumoKit/support/NotificationCenter.h"
#include "VumoNotch/core/surface/NotchWindowController.h"
#include "VumoNotch/desk/RudaActions.h"
#include "VumoPlatform/archives/fake/FakeArchiver.h"
#include "VumoPlatform/documents/fake/FakePaperSource.h"
#include "VumoPlatform/images/fake/FakeImageCodec.h"
#include "VumoPlatform/location/fake/FakeLocationManager.h"
#include "VumoPlatform/location/fake/FakeReverseGeocoder.h"
#include "VumoPlatform/pasteboard/fake/FakeClipboardWriter.h"
#include "VumoPlatform/pasteboard/fake/FakeGeneralPasteboard.h"
#include "VumoPlatform/pasteboard/fake/FakePasteboard.h"
#include "VumoPlatform/runtime/fake/ManualSerialQueue.h"
#include "VumoPlatform/shortcuts/fake/FakeShortcutLibrary.h"
#include "VumoPlatform/weather/fake/FakeWeatherService.h"
#include "VumoPlatform/workspace/fake/FakeApplicationCatalog.h"
#include "VumoPlatform/workspace/fake/FakeFrontmostApplication.h"
#include "VumoServices/pipelines/fake/FakeDocumentWorker.h"

namespace vumo::app {

// The platform facilities behind the window controller's shared services, as doubles.
struct FakeServiceBackends {
    // The braces fill SharedServiceBackends by position, in an order that differs from the member
    // order below: frontmost comes fourth here but is declared after weather. clipboardImages and
    // trayFiles have the same type, so swapping them would still compile and give each consumer
    // the other's queue.
    SharedServiceBackends backends() {
        return {shortcutLibrary,
                applications,
                pasteboard,
                frontmost,
                clipboardImages,
                location,
                placeNames,
                weather,
                trayFiles,
                clipboardContent,
                {images, archives, clipboardWriter, documents, paper},
                notifications};
    }
    // What each screen's Desk actions reach, over the same doubles.
    RudaActionsEnvironment rudaEnvironment(const kit::ClockSource& clock) {
        // The clock comes from the caller because this struct holds none, so the test decides
        // which time the actions see.
        return {notifications, clock, clipboardContent};
    }

    platform::FakeShortcutLibrary shortcutLibrary;
    platform::FakeApplicationCatalog applications;
    platform::FakeGeneralPasteboard pasteboard;
    platform::ManualSerialQueue clipboardImages;
    platform::FakeLocationManager location;
    platform::FakeReverseGeocoder placeNames;
    platform::FakeWeatherService weather;
    platform::FakeFrontmostApplication frontmost;
    platform::ManualSerialQueue trayFiles;
    platform::FakePasteboard clipboardContent;
    platform::FakeImageCodec images;
    platform::FakeArchiver archives;
    platform::FakeClipboardWriter clipboardWriter;
    services::FakeDocumentWorker documents;
    platform::FakePaperSource paper;
    // Delivers at once.
    kit::NotificationCenter notifications;
};

} // namespace vumo::app
