#include "VumoNotch/shell/diagnostics/DiagnosticsRows.h"

#include "VumoKit/support/RawEnum.h"

#include <cmath>
#include <fstream>
#include <optional>
#include <string_view>

namespace vumo::app {

namespace {

// A whole number of points; sizes are never negative, and a broken one reads as 0.
std::string wholePoints(double value) {
    if (!std::isfinite(value) || value < 0) {
        return "0";
    }
    return std::to_string(static_cast<long long>(std::trunc(value)));
}

std::string sizeText(kit::Size size) {
    return wholePoints(size.width) + "\u00D7" + wholePoints(size.height);
}

// One shell-style assignment value: quoted with " (backslash escapes) or ' (none), or bare.
std::string unquoted(std::string_view value) {
    std::string out;
    char quote = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (quote == 0 && (c == '"' || c == '\'')) {
            quote = c;
        } else if (c == quote) {
            quote = 0;
        } else if (c == '\\' && quote != '\'' && i + 1 < value.size()) {
            out += value[++i];
        } else if (static_cast<unsigned char>(c) >= 0x20) {
            out += c;
        }
    }
    return out;
}

// The file's PRETTY_NAME, empty when it names none; none when the file cannot be read.
std::optional<std::string> prettyNameIn(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        return std::nullopt;
    }
    constexpr std::string_view key = "PRETTY_NAME=";
    std::string line;
    std::string name;
    // The format has a few dozen short lines; a huge file is not one.
    for (int count = 0; count < 1000 && std::getline(in, line); ++count) {
        std::string_view text(line);
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
            text.remove_prefix(1);
        }
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
            text.remove_suffix(1);
        }
        if (text.starts_with(key)) {
            name = unquoted(text.substr(key.size()));
        }
    }
    return name;
}

} // namespace

std::vector<services::DiagnosticsReport::Row> diagnosticsServiceRows(const DiagnosticsServiceStates& states) {
    using Source = services::BrightnessState::Source;
    return {
        {"Media adapter", states.universalNowPlaying ? "universal" : "app-specific"},
        {"HUD suppression", states.accessibilityTrusted ? "active" : "unavailable"},
        {"Brightness", states.brightness == Source::unavailable ? "unavailable" : "available"},
        // Linux asks no permission for Bluetooth: a start that did not happen (BlueZ not on the system
        // bus, or not tried yet) is no permission missing.
        {"Bluetooth", states.bluetooth == services::BluetoothService::StartResult::needsPermission
                          ? std::string("not running")
                          : std::string(kit::rawValue(states.bluetooth))},
        {"Calendar", std::string(kit::rawValue(states.calendar))},
        {"Push", states.push.description().toStdString()},
        {"Keep awake", states.keepingAwake ? "on" : "off"},
        {"Updates", states.updateChannel},
    };
}

services::DiagnosticsReport::Screen diagnosticsScreen(const services::NotchGeometry& geometry) {
    return {"Display " + std::to_string(geometry.displayID), sizeText(geometry.screenFrame.size),
            geometry.hasHardwareNotch ? sizeText(geometry.notchSize) : "none (synthetic)"};
}

std::string operatingSystemName(const std::filesystem::path& root) {
    for (const char* file : {"etc/os-release", "usr/lib/os-release"}) {
        if (const auto name = prettyNameIn(root / file)) {
            return name->empty() ? "Linux" : *name;
        }
    }
    return "Linux";
}

} // namespace vumo::app
