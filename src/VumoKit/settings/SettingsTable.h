#pragma once

#include "VumoKit/settings/UpdateFeedDefaults.h"

// Every property of SettingsStore, one row each, in declaration order:
//
//   X(name, Name, Type, default, rule)
//
// `name` is the property and also its key in the user defaults; the store gets name(), setName(value)
// and updateName(change) from the row. `Type` is any type with a SettingCodec (SettingCodec.h): bool,
// double, std::string, an enumeration with an EnumTable, or a list, set or map of those. `rule` is
// `unclamped`, `clamped(lo, hi)` (the one range both the setter and the getter keep to) or another
// rule of SettingRule.h's shape. A type or default that holds a comma needs an alias or parentheses.
//
// Adding a setting: add its row here and its expected default (and range) to the table of
// SettingsStoreTest; the accessors, their storage and the table tests follow from the row.
#define VUMO_SETTINGS_TABLE(X)                                                                               \
    /* The notch, its look and gestures */                                                                   \
    X(launchAtLogin, LaunchAtLogin, bool, false, unclamped)                                                  \
    X(showOn, ShowOn, ScreenPolicy, ScreenPolicy::allScreens, unclamped)                                     \
    X(contrastOutline, ContrastOutline, bool, true, unclamped)                                               \
    X(progressiveBlur, ProgressiveBlur, bool, true, unclamped)                                               \
    X(hapticFeedback, HapticFeedback, bool, true, unclamped)                                                 \
    X(expandOnHover, ExpandOnHover, bool, false, unclamped)                                                  \
    X(alwaysOpenOnHover, AlwaysOpenOnHover, bool, false, unclamped)                                          \
    X(preventCloseOnMouseLeave, PreventCloseOnMouseLeave, bool, true, unclamped)                             \
    X(lockWhileTyping, LockWhileTyping, bool, false, unclamped)                                              \
    X(contentPadding, ContentPadding, double, 12.0, clamped(0, 24))                                          \
    X(demoMode, DemoMode, bool, false, unclamped)                                                            \
    X(notchWidthAdjust, NotchWidthAdjust, double, 0.0, clamped(-20, 20))                                     \
    X(notchHeightAdjust, NotchHeightAdjust, double, 0.0, clamped(-20, 20))                                   \
    X(handlerEnabled, HandlerEnabled, bool, true, unclamped)                                                 \
    X(handlerWidth, HandlerWidth, double, 184.0, clamped(80, 400))                                           \
    X(handlerHeight, HandlerHeight, double, 8.0, clamped(2, 24))                                             \
    X(gesturesWhileHovering, GesturesWhileHovering, bool, true, unclamped)                                   \
    X(naturalMovement, NaturalMovement, bool, false, unclamped)                                              \
    X(swipeToToggleOpen, SwipeToToggleOpen, bool, true, unclamped)                                           \
    X(swipeToCycleActivity, SwipeToCycleActivity, bool, true, unclamped)                                     \
    X(swipeToDismissActivity, SwipeToDismissActivity, bool, true, unclamped)                                 \
    X(swipeToSkipMedia, SwipeToSkipMedia, bool, true, unclamped)                                             \
    X(invertMediaGestures, InvertMediaGestures, bool, false, unclamped)                                      \
    X(activitiesEnabled, ActivitiesEnabled, bool, true, unclamped)                                           \
    X(inactivityTimeout, InactivityTimeout, double, 10.0, clamped(2, 60))                                    \
    X(interactiveActivities, InteractiveActivities, bool, true, unclamped)                                   \
    X(suppressSystemHUD, SuppressSystemHUD, bool, false, unclamped)                                          \
    X(quickPeekEnabled, QuickPeekEnabled, bool, true, unclamped)                                             \
    /* Sound */                                                                                              \
    X(soundEnabled, SoundEnabled, bool, true, unclamped)                                                     \
    X(soundDuration, SoundDuration, double, 1.5, clamped(0.5, 10))                                           \
    X(soundBarStyle, SoundBarStyle, BarStyle, BarStyle::white, unclamped)                                    \
    X(soundSpeed, SoundSpeed, HUDSpeed, HUDSpeed::fast, unclamped)                                           \
    X(soundShowPercentage, SoundShowPercentage, bool, false, unclamped)                                      \
    X(soundHideLabel, SoundHideLabel, bool, false, unclamped)                                                \
    /* Display brightness */                                                                                 \
    X(displayEnabled, DisplayEnabled, bool, true, unclamped)                                                 \
    X(displayDuration, DisplayDuration, double, 1.5, clamped(0.5, 10))                                       \
    X(displayBarStyle, DisplayBarStyle, BarStyle, BarStyle::glow, unclamped)                                 \
    X(displaySpeed, DisplaySpeed, HUDSpeed, HUDSpeed::fast, unclamped)                                       \
    X(displayShowPercentage, DisplayShowPercentage, bool, false, unclamped)                                  \
    /* Battery */                                                                                            \
    X(batteryEnabled, BatteryEnabled, bool, true, unclamped)                                                 \
    X(batteryDuration, BatteryDuration, double, 5.0, clamped(1, 15))                                         \
    X(batteryNotifyLowPowerMode, BatteryNotifyLowPowerMode, bool, true, unclamped)                           \
    X(batteryWarnLow, BatteryWarnLow, bool, true, unclamped)                                                 \
    X(batteryLowThreshold, BatteryLowThreshold, double, 20.0, clamped(5, 50))                                \
    X(batteryHidePercentage, BatteryHidePercentage, bool, false, unclamped)                                  \
    /* Connectivity (Bluetooth devices) */                                                                   \
    X(connectivityEnabled, ConnectivityEnabled, bool, true, unclamped)                                       \
    X(connectivityDuration, ConnectivityDuration, double, 5.0, clamped(1, 15))                               \
    X(connectivityWarnLow, ConnectivityWarnLow, bool, true, unclamped)                                       \
    X(connectivityLowThreshold, ConnectivityLowThreshold, double, 20.0, clamped(5, 50))                      \
    /* Focus */                                                                                              \
    X(focusEnabled, FocusEnabled, bool, true, unclamped)                                                     \
    X(focusDuration, FocusDuration, double, 5.0, clamped(1, 15))                                             \
    X(focusReplaceWaveform, FocusReplaceWaveform, bool, false, unclamped)                                    \
    X(focusHideLabel, FocusHideLabel, bool, false, unclamped)                                                \
    /* Now playing */                                                                                        \
    X(nowPlayingEnabled, NowPlayingEnabled, bool, true, unclamped)                                           \
    X(nowPlayingIdleDuration, NowPlayingIdleDuration, double, 3.0, clamped(1, 30))                           \
    X(mediaWidgetStyle, MediaWidgetStyle, MediaWidgetStyle, MediaWidgetStyle::stacked, unclamped)            \
    X(nowPlayingBarStyle, NowPlayingBarStyle, MediaBarStyle, MediaBarStyle::monochrome, unclamped)           \
    X(nowPlayingDisableArtworkFlip, NowPlayingDisableArtworkFlip, bool, false, unclamped)                    \
    X(nowPlayingHideWhileSourceActive, NowPlayingHideWhileSourceActive, bool, false, unclamped)              \
    X(nowPlayingPeekOnChange, NowPlayingPeekOnChange, bool, true, unclamped)                                 \
    /* Tray */                                                                                               \
    X(trayMoveOnDrop, TrayMoveOnDrop, bool, false, unclamped)                                                \
    X(trayMaxItems, TrayMaxItems, double, 50.0, clamped(5, 200))                                             \
    X(trayCopyByDefault, TrayCopyByDefault, bool, true, unclamped)                                           \
    /* Mirrored phone activities */                                                                          \
    X(mirroredActivitiesEnabled, MirroredActivitiesEnabled, bool, false, unclamped)                          \
    X(mirroredActivityDuration, MirroredActivityDuration, double, 4.0, clamped(1, 30))                       \
    /* Keep-awake and screen lock */                                                                         \
    X(keepAwakeDuration, KeepAwakeDuration, KeepAwakeDurationSetting, KeepAwakeDurationSetting::indefinite,  \
      unclamped)                                                                                             \
    X(lockSoundsEnabled, LockSoundsEnabled, bool, false, unclamped)                                          \
    X(showLockActivity, ShowLockActivity, bool, true, unclamped)                                             \
    /* Buddy */                                                                                              \
    X(buddyEnabled, BuddyEnabled, bool, false, unclamped)                                                    \
    X(buddyCharacter, BuddyCharacter, NotchBuddy, NotchBuddy::spider, unclamped)                             \
    X(buddySide, BuddySide, NotchBuddySide, NotchBuddySide::right, unclamped)                                \
    X(buddyEmoji, BuddyEmoji, std::string, "\U0001F577\uFE0F", unclamped)                                    \
    /* Reminders and presence */                                                                             \
    X(remindersEnabled, RemindersEnabled, bool, false, unclamped)                                            \
    X(remindersPauseInFocus, RemindersPauseInFocus, bool, true, unclamped)                                   \
    X(awayAfterMinutes, AwayAfterMinutes, double, 5.0, clamped(1, 60))                                       \
    /* Pomodoro */                                                                                           \
    X(pomodoroWorkMinutes, PomodoroWorkMinutes, double, 25.0, clamped(5, 120))                               \
    X(pomodoroShortBreakMinutes, PomodoroShortBreakMinutes, double, 5.0, clamped(1, 60))                     \
    X(pomodoroLongBreakMinutes, PomodoroLongBreakMinutes, double, 15.0, clamped(1, 90))                      \
    X(pomodoroBlocksPerSet, PomodoroBlocksPerSet, double, 4.0, clamped(2, 8))                                \
    /* Clipboard history */                                                                                  \
    X(clipboardEnabled, ClipboardEnabled, bool, true, unclamped)                                             \
    X(clipboardMaxItems, ClipboardMaxItems, double, 40.0, clamped(5, 200))                                   \
    X(clipboardPersists, ClipboardPersists, bool, false, unclamped)                                          \
    /* Drop lanes and document conversion */                                                                 \
    X(pipelinesEnabled, PipelinesEnabled, bool, true, unclamped)                                             \
    X(documentPDFTarget, DocumentPDFTarget, DocumentFormat, DocumentFormat::docx, oneOf(pdfTargets))         \
    X(documentTextTarget, DocumentTextTarget, DocumentFormat, DocumentFormat::pdf, oneOf(textTargets))       \
    X(pipelineOrder, PipelineOrder, std::vector<PipelineID>, {}, unclamped)                                  \
    /* Calendar */                                                                                           \
    X(visibleCalendars, VisibleCalendars, std::set<std::string>, {}, unclamped)                              \
    X(calendarDaysBehind, CalendarDaysBehind, double, 7.0, clamped(0, 30))                                   \
    X(calendarDaysAhead, CalendarDaysAhead, double, 7.0, clamped(1, 30))                                     \
    X(showPastEventsToday, ShowPastEventsToday, bool, false, unclamped)                                      \
    X(showAllDayEvents, ShowAllDayEvents, bool, false, unclamped)                                            \
    X(showMultiDayEvents, ShowMultiDayEvents, bool, false, unclamped)                                        \
    X(calendarLeadMinutes, CalendarLeadMinutes, double, 5.0, clamped(0, 60))                                 \
    X(dismissAtEventEnd, DismissAtEventEnd, bool, true, unclamped)                                           \
    X(detectMeetingLinks, DetectMeetingLinks, bool, true, unclamped)                                         \
    /* Weather and location: the services asked, and the desktop's last answer on location access */         \
    X(weatherServiceURL, WeatherServiceURL, std::string, "https://api.open-meteo.com/v1/forecast",           \
      unclamped)                                                                                             \
    X(geocodingServiceURL, GeocodingServiceURL, std::string, "https://nominatim.openstreetmap.org/reverse",  \
      unclamped)                                                                                             \
    X(weatherAttributionURL, WeatherAttributionURL, std::string, "https://open-meteo.com/en/licence",        \
      unclamped)                                                                                             \
    X(locationAuthorization, LocationAuthorization, LocationAuthorization,                                   \
      LocationAuthorization::notDetermined, unclamped)                                                       \
    /* Desk widgets: the layout engine completes the order and clamps the widths */                          \
    X(widgetOrder, WidgetOrder, std::vector<WidgetID>, defaultWidgets, unclamped)                            \
    X(enabledWidgets, EnabledWidgets, std::set<WidgetID>,                                                    \
      (std::set<WidgetID>(defaultWidgets.begin(), defaultWidgets.end())), unclamped)                         \
    X(widgetCells, WidgetCells, WidgetCells, {}, unclamped)                                                  \
    /* Cloud sync: read at launch; the cloud database is a PostgreSQL address without its password */        \
    X(syncEnabled, SyncEnabled, bool, true, unclamped)                                                       \
    X(cloudDatabaseURL, CloudDatabaseURL, std::string, "", unclamped)                                        \
    /* Updates: the feed, the key its packages are signed with, and the daily check */                       \
    X(updateFeedURL, UpdateFeedURL, std::string, defaultUpdateFeedURL, unclamped)                            \
    X(updatePublicKey, UpdatePublicKey, std::string, defaultUpdatePublicKey, unclamped)                      \
    X(automaticallyChecksForUpdates, AutomaticallyChecksForUpdates, bool, true, unclamped)
