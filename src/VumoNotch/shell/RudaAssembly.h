#pragma once

#include "VumoNotch/desk/RudaHub.h"
#include "VumoNotch/shell/DesktopRudaLinks.h"
#include "VumoNotch/views/TextFieldPaste.h"
#include "VumoPlatform/codecs/linux/ModuleBackends.h"
#include "VumoPlatform/documents/linux/LibreOfficeConverter.h"
#include "VumoPlatform/documents/linux/LocalePaperSource.h"
#include "VumoPlatform/location/linux/NominatimGeocoder.h"
#include "VumoPlatform/location/linux/QtLocationManager.h"
#include "VumoPlatform/pasteboard/linux/QtClipboardWriter.h"
#include "VumoPlatform/pasteboard/linux/QtGeneralPasteboard.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "VumoPlatform/shortcuts/linux/ShortcutsFolder.h"
#include "VumoPlatform/weather/linux/OpenMeteoWeatherService.h"
#include "VumoPlatform/workspace/linux/LinuxApplicationCatalog.h"
#include "VumoPlatform/workspace/linux/X11FrontmostApplication.h"
#include "VumoServices/pipelines/SystemDocumentWorker.h"
#include "VumoServices/tray/TrayStore.h"

namespace vumo::app {

struct AppCore;
class DesktopPermissions;

// The Desk's services, which every notch shares, over the desktop's Shortcuts folder, clipboard,
// location and weather service and the file actions' codecs. Made before the notch windows, which
// use them, and after the system monitors, whose calendar and audio the hub is handed later.
struct RudaAssembly {
    RudaAssembly(AppCore& core, DesktopPermissions& permissions);
    RudaAssembly(const RudaAssembly&) = delete;
    RudaAssembly& operator=(const RudaAssembly&) = delete;

    // The Shortcuts folder stops the runs still going when it goes, at quit.
    platform::ShortcutsFolder shortcutsFolder;
    platform::LinuxApplicationCatalog applicationCatalog;
    platform::QtGeneralPasteboard pasteboard;
    TextFieldPaste textFieldPaste{pasteboard};
    platform::X11FrontmostApplication frontmost;
    platform::ThreadSerialQueue clipboardImages{"app.tolvane.notch.clipboard"};
    platform::QtLocationManager locationManager;
    platform::NominatimGeocoder placeNames;
    platform::OpenMeteoWeatherService weatherService;
    platform::ThreadSerialQueue trayFiles{services::TrayStore::queueLabel};
    platform::ModuleImageCodec images;
    platform::ModuleArchiver archives;
    platform::QtClipboardWriter clipboardWriter;
    platform::LibreOfficeConverter office;
    platform::ModulePdfTextReader pdfText;
    services::SystemDocumentWorker documents{office, pdfText};
    platform::LocalePaperSource paper;
    // Before the hub: its calendar service answers to it.
    DesktopRudaLinks desktop;
    RudaHub hub;
};

} // namespace vumo::app
