/*
 * Maps an activity kind to two fixed strings, an English label and a system symbol name, through
 * two independent switches. Both return views of string literals, so a result stays valid for the
 * whole run and needs no owner. Neither switch has a default branch, which lets a compiler that
 * warns about unhandled enumerators point at both when a kind is added.
 */
#include "VumoKit/activity/ActivityKind.h"

namespace vumo::kit {

std::string_view displayName(ActivityKind kind) {
    switch (kind) {
    case ActivityKind::sound:
        return "Sound";
    case ActivityKind::display:
        return "Display";
    case ActivityKind::keyboardBacklight:
        return "Keyboard Backlight";
    case ActivityKind::nowPlaying:
        return "Now Playing";
    case ActivityKind::battery:
        return "Battery";
    case ActivityKind::connectivity:
        return "Connectivity";
    case ActivityKind::focus:
        return "Focus";
    case ActivityKind::calendar:
        return "Calendar";
    case ActivityKind::fileTray:
        return "File Tray";
    case ActivityKind::timerEnded:
        return "Timer Ended";
    // Label and raw value part ways here: the raw value is "update", the label "New Update", so a
    // label can't be used to look a kind up again.
    case ActivityKind::update:
        return "New Update";
    case ActivityKind::download:
        return "Download";
    case ActivityKind::screenshot:
        return "Screenshot";
    case ActivityKind::weather:
        return "Weather";
    case ActivityKind::idleLock:
        return "Idle & Lock";
    case ActivityKind::mirroredActivity:
        return "iPhone Live Activities";
    }
    // Reached only by a value that is no enumerator, such as a cast integer; the caller gets an
    // empty view.
    return {};
}

std::string_view symbol(ActivityKind kind) {
    switch (kind) {
    case ActivityKind::sound:
        return "speaker.wave.2.fill";
    case ActivityKind::display:
        return "sun.max.fill";
    case ActivityKind::keyboardBacklight:
        return "keyboard.fill";
    case ActivityKind::nowPlaying:
        return "music.note";
    case ActivityKind::battery:
        return "bolt.fill";
    case ActivityKind::connectivity:
        return "airpods.gen3";
    case ActivityKind::focus:
        return "moon.fill";
    case ActivityKind::calendar:
        return "calendar";
    case ActivityKind::fileTray:
        return "tray.fill";
    case ActivityKind::timerEnded:
        return "timer";
    case ActivityKind::update:
        return "arrow.down.circle";
    case ActivityKind::download:
        return "arrow.down.doc";
    case ActivityKind::screenshot:
        return "camera.viewfinder";
    case ActivityKind::weather:
        return "cloud.sun.fill";
    case ActivityKind::idleLock:
        return "lock.fill";
    case ActivityKind::mirroredActivity:
        return "iphone.gen3";
    }
    // The same fallback as in displayName: an empty name.
    return {};
}

} // namespace vumo::kit
