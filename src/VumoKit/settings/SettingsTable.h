#pragma once

// Every property of SettingsStore, one row each, in declaration order:
//
//   X(name, Name, Type, default, rule)
//
// `name` is the property and also its key in the user defaults; the store gets name(), setName(value)
// and updateName(change) from the row. `Type` is any type with a SettingCodec (SettingCodec.h): bool,
// double, std::string, an enumeration with an EnumTable, or a list, set or map of those. `rule` is
// `unclamped`, `clamped(lo, hi)` or another rule of SettingRule.h's shape. A type or default that
// holds a comma needs an alias or parentheses.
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
    X(nowPlayingPeekOnChange, NowPlayingPeekOnChange, bool, true, unclamped)
