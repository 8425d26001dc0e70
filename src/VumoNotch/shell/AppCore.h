#pragma once

#include "VumoKit/activity/ActivityCoordinator.h"
#include "VumoKit/settings/SettingsStore.h"
#include "VumoKit/support/ClockSource.h"
#include "VumoKit/support/DevelopmentSwitches.h"
#include "VumoKit/support/NotificationCenter.h"
#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoNotch/core/artwork/ArtworkTint.h"
#include "VumoNotch/core/buddy/LiveBuddyDirector.h"
#include "VumoPlatform/defaults/linux/JsonPreferencesDomain.h"
#include "VumoPlatform/diagnostics/DiagnosticsLog.h"
#include "VumoPlatform/haptics/linux/NoHapticFeedback.h"
#include "VumoPlatform/motion/linux/DesktopReduceMotion.h"
#include "VumoPlatform/runtime/QtScheduler.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "VumoPlatform/workspace/linux/FileManagerRevealer.h"
#include "VumoServices/profile/BuildProfile.h"
#include "VumoUI/activity/ActivityMetrics.h"
#include "VumoUI/text/FontTextMeasurer.h"

#include <QString>

class QWindow;

namespace vumo::app {

// What every other assembly builds on: time, the settings and their file, the diagnostics log, the
// activity coordinator, the application's folder, text measuring, the artwork cache and the buddy's
// live state. Members are declared in the order they come into being and go in reverse.
struct AppCore {
    explicit AppCore(const kit::DevelopmentSwitches& switches);
    AppCore(const AppCore&) = delete;
    AppCore& operator=(const AppCore&) = delete;

    // Every window of ours but the notch's: the dark decoration.
    static void prepareOwnWindow(QWindow& window);

    kit::DevelopmentSwitches switches;
    kit::SystemClock clock;
    platform::QtScheduler scheduler;
    platform::JsonPreferencesDomain defaults{platform::JsonPreferencesDomain::standardFilePath()};
    platform::DiagnosticsLog log;
    kit::SettingsStore settings{defaults};
    kit::ActivityCoordinator coordinator{clock};
    // The application's data folder, "Vumo" under the user's data folder; not created here.
    QString dataFolder;
    services::BuildProfile profile = services::BuildProfile::detect();
    platform::DesktopReduceMotion reduceMotion;
    ui::FontTextMeasurer measurer;
    ui::ActivityMetrics metrics{measurer};
    platform::NoHapticFeedback haptics;
    platform::ThreadSerialQueue artworkQueue{"app.tolvane.notch.artwork"};
    ArtworkCache artworkCache{artworkQueue};
    ArtworkTint artworkTint;
    // The synced records and the Desk post here. The centre hands every notice to the main thread's
    // queue.
    kit::NotificationCenter notifications;
    // Shows files in the desktop's file manager, for the Tray and the diagnostics export.
    platform::FileManagerRevealer fileManager;
    // The buddy's live state, read by the Desk, the buddies and the menus, which all go before it.
    LiveBuddyDirector buddyDirector;
};

} // namespace vumo::app
