/*
 * Maps system symbol names to glyphs of the symbol font and builds the QFont that draws them. The
 * name table is constant and sorted, and codepoint() searches it by halving; glyph() turns that
 * result into drawable text and puts the fallback glyph in place of a miss. Two names also have a
 * row in a second, small table, which numbered() scans for the number to lay inside the glyph.
 * Text from glyph() shows the right picture only in the font from font(), which does not load
 * anything itself, so loadFont() has to succeed before symbols are drawn.
 */
#include "VumoUI/symbols/SymbolCatalogue.h"

#include <QFontDatabase>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>

namespace vumo::ui {

namespace {

// Sorted by name.
constexpr std::array<SymbolGlyph, 167> glyphs{{
    {"airplane", "flight", 0xE539},
    {"airplayaudio", "cast", 0xE307},
    {"airpods.gen3", "earbuds", 0xF003},
    {"airpods.max", "headphones", 0xF01F},
    {"airpods.pro", "earbuds", 0xF003},
    {"alarm", "alarm", 0xE855},
    {"antenna.radiowaves.left.and.right", "bluetooth", 0xE1A7},
    {"arrow.clockwise", "refresh", 0xE5D5},
    {"arrow.down.circle", "arrow_circle_down", 0xF181},
    {"arrow.down.circle.fill", "arrow_circle_down", 0xF181},
    {"arrow.down.doc", "file_download", 0xE2C4},
    {"arrow.down.doc.fill", "file_download", 0xE2C4},
    {"arrow.left.arrow.right", "swap_horiz", 0xE8D4},
    {"arrow.triangle.2.circlepath", "sync", 0xE627},
    {"arrow.up.arrow.down", "swap_vert", 0xE8D5},
    {"arrow.up.bin", "unarchive", 0xE169},
    {"arrow.up.circle.fill", "arrow_circle_up", 0xF182},
    {"backward.end.fill", "skip_previous", 0xE045},
    {"backward.fill", "fast_rewind", 0xE020},
    {"battery.100", "battery_full", 0xE1A4},
    {"battery.100.bolt", "battery_charging_full", 0xE1A3},
    {"battery.25", "battery_2_bar", 0xEBE0},
    {"battery.50", "battery_4_bar", 0xEBE2},
    {"beats.headphones", "headphones", 0xF01F},
    {"bell.fill", "notifications", 0xE7F4},
    {"bolt.badge.a.fill", "flash_auto", 0xE3E5},
    {"bolt.fill", "bolt", 0xEA0B},
    {"brain.head.profile", "psychology", 0xEA4A},
    {"cable.connector", "cable", 0xEFE6},
    {"calendar", "calendar_today", 0xE935},
    {"calendar.badge.exclamationmark", "event_busy", 0xE615},
    {"calendar.badge.plus", "edit_calendar", 0xE742},
    {"camera", "photo_camera", 0xE412},
    {"camera.fill", "photo_camera", 0xE412},
    {"camera.viewfinder", "screenshot_monitor", 0xEC08},
    {"character.bubble", "translate", 0xE8E2},
    {"checklist", "checklist", 0xE6B1},
    {"checkmark", "check", 0xE5CA},
    {"checkmark.circle", "check_circle_outline", 0xE92D},
    {"checkmark.circle.fill", "check_circle", 0xE86C},
    {"chevron.down", "expand_more", 0xE5CF},
    {"chevron.up", "expand_less", 0xE5CE},
    {"circle.lefthalf.filled", "contrast", 0xEB37},
    {"cloud.bolt.rain.fill", "thunderstorm", 0xEBDB},
    {"cloud.drizzle.fill", "grain", 0xE3EA},
    {"cloud.fill", "cloud", 0xE2BD},
    {"cloud.fog.fill", "foggy", 0xE818},
    {"cloud.hail.fill", "thunderstorm", 0xEBDB},
    {"cloud.heavyrain.fill", "umbrella", 0xF1AD},
    {"cloud.moon.fill", "nights_stay", 0xEA46},
    {"cloud.moon.rain.fill", "umbrella", 0xF1AD},
    {"cloud.rain.fill", "water_drop", 0xE798},
    {"cloud.slash", "cloud_off", 0xE2C1},
    {"cloud.sleet.fill", "severe_cold", 0xEBD3},
    {"cloud.snow.fill", "cloudy_snowing", 0xE810},
    {"cloud.sun", "filter_drama", 0xE3DD},
    {"cloud.sun.fill", "filter_drama", 0xE3DD},
    {"cloud.sun.rain.fill", "umbrella", 0xF1AD},
    {"cup.and.saucer.fill", "local_cafe", 0xE541},
    {"cursorarrow.click", "ads_click", 0xE762},
    {"desktopcomputer", "computer", 0xE30A},
    {"display", "desktop_windows", 0xE30C},
    {"doc", "insert_drive_file", 0xE24D},
    {"doc.fill", "description", 0xE873},
    {"doc.on.clipboard", "content_paste", 0xE14F},
    {"doc.on.clipboard.fill", "content_paste", 0xE14F},
    {"doc.on.doc", "file_copy", 0xE173},
    {"doc.richtext", "picture_as_pdf", 0xE415},
    {"doc.text", "article", 0xEF42},
    {"doc.zipper", "folder_zip", 0xEB2C},
    {"dot.radiowaves.right", "wifi_tethering", 0xE1E2},
    {"drop.fill", "water_drop", 0xE798},
    {"envelope.fill", "email", 0xE0BE},
    {"exclamationmark.triangle", "warning_amber", 0xF083},
    {"exclamationmark.triangle.fill", "warning", 0xE002},
    {"eye.fill", "visibility", 0xE8F4},
    {"eye.slash", "visibility_off", 0xE8F5},
    {"figure.walk", "directions_walk", 0xE536},
    {"figure.wave", "emoji_people", 0xEA1D},
    {"flame.fill", "local_fire_department", 0xEF55},
    {"folder.fill", "folder", 0xE2C7},
    {"forward.end.fill", "skip_next", 0xE044},
    {"forward.fill", "fast_forward", 0xE01F},
    {"gearshape.fill", "settings", 0xE8B8},
    {"gobackward.15", "replay", 0xE042},
    {"goforward.15", "replay", 0xE042},
    {"hand.tap", "touch_app", 0xE913},
    {"hare.fill", "speed", 0xE9E4},
    {"headphones", "headphones", 0xF01F},
    {"hifispeaker.fill", "speaker", 0xE32D},
    {"house.fill", "home", 0xE88A},
    {"info.circle", "info_outline", 0xE88F},
    {"info.circle.fill", "info", 0xE88E},
    {"iphone", "smartphone", 0xE32C},
    {"iphone.gen3", "smartphone", 0xE32C},
    {"keyboard", "keyboard", 0xE312},
    {"keyboard.fill", "keyboard", 0xE312},
    {"laptopcomputer", "laptop", 0xE31E},
    {"lightbulb.fill", "lightbulb", 0xE0F0},
    {"link", "link", 0xE157},
    {"location", "location_on", 0xE0C8},
    {"location.slash", "location_off", 0xE0C7},
    {"lock.fill", "lock", 0xE897},
    {"lock.open.fill", "lock_open", 0xE898},
    {"lock.shield", "vpn_lock", 0xE62F},
    {"magicmouse.fill", "mouse", 0xE323},
    {"magnifyingglass", "search", 0xE8B6},
    {"map.fill", "map", 0xE55B},
    {"menubar.rectangle", "web_asset", 0xE069},
    {"message.fill", "message", 0xE0C9},
    {"mic.fill", "mic", 0xE029},
    {"minus.circle.fill", "remove_circle", 0xE15C},
    {"moon.fill", "dark_mode", 0xE51C},
    {"moon.stars.fill", "bedtime", 0xEF44},
    {"moon.zzz.fill", "bedtime", 0xEF44},
    {"music.mic", "mic_external_on", 0xEF5A},
    {"music.note", "music_note", 0xE405},
    {"note.text", "sticky_note_2", 0xF1FC},
    {"pause.fill", "pause", 0xE034},
    {"person.crop.circle", "account_circle", 0xE853},
    {"photo", "photo", 0xE410},
    {"photo.fill", "photo", 0xE410},
    {"play.fill", "play_arrow", 0xE037},
    {"plus", "add", 0xE145},
    {"plus.circle", "add_circle_outline", 0xE148},
    {"power", "power_settings_new", 0xE8AC},
    {"powersleep", "bedtime", 0xEF44},
    {"questionmark", "question_mark", 0xEB8B},
    {"record.circle", "radio_button_checked", 0xE837},
    {"rectangle.3.group.fill", "view_module", 0xE8F0},
    {"rectangle.topthird.inset.filled", "web", 0xE051},
    {"shazam.logo", "graphic_eq", 0xE1B8},
    {"snowflake", "ac_unit", 0xEB3B},
    {"sparkles", "auto_awesome", 0xE65F},
    {"speaker.slash", "volume_off", 0xE04F},
    {"speaker.slash.fill", "volume_off", 0xE04F},
    {"speaker.wave.2", "volume_up", 0xE050},
    {"speaker.wave.2.fill", "volume_up", 0xE050},
    {"square.grid.2x2", "grid_view", 0xE9B0},
    {"square.grid.2x2.fill", "grid_view", 0xE9B0},
    {"square.stack.3d.up.fill", "layers", 0xE53B},
    {"star", "star_border", 0xE83A},
    {"star.fill", "star", 0xE838},
    {"stop.fill", "stop", 0xE047},
    {"stopwatch", "av_timer", 0xE01B},
    {"sun.max.fill", "light_mode", 0xE518},
    {"sun.min.fill", "brightness_low", 0xE1AD},
    {"text.alignleft", "format_align_left", 0xE236},
    {"textformat", "text_fields", 0xE262},
    {"thermometer", "thermostat", 0xF076},
    {"timer", "timer", 0xE425},
    {"tortoise.fill", "slow_motion_video", 0xE068},
    {"trackpad.fill", "crop_landscape", 0xE3C3},
    {"trash", "delete_outline", 0xE92E},
    {"trash.fill", "delete", 0xE872},
    {"tray.and.arrow.down", "move_to_inbox", 0xE168},
    {"tray.and.arrow.down.fill", "move_to_inbox", 0xE168},
    {"tray.fill", "inbox", 0xE156},
    {"tv", "tv", 0xE333},
    {"video.fill", "videocam", 0xE04B},
    {"video.slash", "videocam_off", 0xE04C},
    {"waveform.circle", "graphic_eq", 0xE1B8},
    {"wifi", "wifi", 0xE63E},
    {"wind", "air", 0xEFD8},
    {"xmark", "close", 0xE5CD},
    {"xmark.circle.fill", "cancel", 0xE5C9},
    {"zzz", "snooze", 0xE046},
}};

// The font's arrows carry 5, 10 and 30 but not 15.
constexpr std::array<NumberedSymbol, 2> numberedGlyphs{{
    {"gobackward.15", "15", false},
    {"goforward.15", "15", true},
}};

// The path is fixed. A copy of the font installed elsewhere is found only through the system's
// font configuration, by its family name in loadFont().
constexpr char fontFile[] =
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

} // namespace

// Hands out a view of the static table without copying, so the span and the names in it stay valid
// for the whole run. The order is the sorted order codepoint() depends on. The array's size is
// written out, so a new row needs the count raised with it.
std::span<const SymbolGlyph> SymbolCatalogue::entries() {
    return glyphs;
}

// Finds the exact, case-sensitive name by binary search and returns none for an unknown one, which
// lets a caller tell a missing name from one that has a glyph; glyph() hides that difference.
std::optional<char32_t> SymbolCatalogue::codepoint(std::string_view name) {
    // The search relies on the table being in ascending byte order, where "." sorts before
    // letters: "stop.fill" comes before "stopwatch". A row out of place can make its own name or
    // others unfindable, with no error.
    const auto found = std::lower_bound(glyphs.begin(), glyphs.end(), name,
                                        [](const SymbolGlyph& g, std::string_view n) { return g.name < n; });
    // lower_bound gives the first name not less than the one sought, which need not be equal.
    // "bell" lands on "bell.fill" and is refused here, while a name after "zzz" gives end(), which
    // must be tested before it is dereferenced.
    if (found == glyphs.end() || found->name != name) {
        return std::nullopt;
    }
    return found->codepoint;
}

// Never returns an empty text: a name without a row, the empty name included, gives the fallback
// glyph. For "bell.fill" the result is the single character U+E7F4.
QString SymbolCatalogue::glyph(std::string_view name) {
    // The code point needs a variable of its own because fromUcs4 reads it through a pointer.
    const char32_t point = codepoint(name).value_or(fallbackCodepoint);
    // The length of 1 is required, since no terminating zero follows the single code point.
    return QString::fromUcs4(&point, 1);
}

// Tells how to finish a symbol whose glyph lacks its number. Both skip symbols map to the same
// "replay" glyph, 0xE042, in the main table, so "goforward.15" differs from "gobackward.15" only
// by being mirrored. The drawing code has to apply both the number and the flip, as glyph()
// returns the bare arrow.
std::optional<NumberedSymbol> SymbolCatalogue::numbered(std::string_view name) {
    // A plain scan is enough for two rows, and unlike the main table this one needs no order.
    const auto found = std::find_if(numberedGlyphs.begin(), numberedGlyphs.end(),
                                    [&](const NumberedSymbol& n) { return n.name == name; });
    // This is the usual outcome, and it also covers names that are in no table at all, so it does
    // not show that a symbol exists.
    if (found == numberedGlyphs.end()) {
        return std::nullopt;
    }
    // The entry is copied, but its name and number still point at string literals, which outlive
    // every caller.
    return *found;
}

// Selects the font by family name only. If that family is not available, Qt substitutes another
// font and the private-use code points do not show the intended pictures.
QFont SymbolCatalogue::font(double size) {
    QFont font(QString::fromLatin1(fontFamily));
    // Pixel sizes in Qt are whole and must be above zero, so the size is rounded, halves away from
    // zero, and then held at 1 or more: 13.5 gives 14, while 0.3 rounds to 0 and is raised to 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    return font;
}

// Returns the fixed path whether or not a file exists there; loadFont() finds that out by trying
// to add it.
QString SymbolCatalogue::fontFilePath() {
    return QString::fromLatin1(fontFile);
}

// Can be called again without harm: once the file has been added under this family name, the next
// call finds the family and returns early. The font database needs a running QGuiApplication, so
// call it after the application object is made.
bool SymbolCatalogue::loadFont() {
    // Already known to the font configuration when the package is installed; adding the file
    // directly also covers a configuration that does not list it.
    if (QFontDatabase::families().contains(QString::fromLatin1(fontFamily))) {
        // The family name alone decides, so an installed font of this name is used as it is and
        // the file is not read.
        return true;
    }
    // addApplicationFont returns an id from 0 upward, or -1 when the file is missing or cannot be
    // read as a font.
    return QFontDatabase::addApplicationFont(fontFilePath()) != -1;
}

} // namespace vumo::ui
