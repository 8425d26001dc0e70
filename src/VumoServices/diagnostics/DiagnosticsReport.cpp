/*
 * Builds a support report in two steps: make() arranges the given facts into titled sections of
 * label and value rows, and formatted() renders those sections as aligned plain text. Section
 * order is fixed in make(), and the renderer follows it without knowing what a section means.
 * Widths are counted in characters rather than bytes, so underlines and columns also fit text
 * outside ASCII.
 */
#include "VumoServices/diagnostics/DiagnosticsReport.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vumo::services {

namespace {

struct NamedCapability {
    std::string_view name;
    Capability capability;
};

// The capabilities the report names, in its order; the media-mode and mirroring flags are not listed.
constexpr std::array<NamedCapability, 9> reportedCapabilities{{
    {"Universal now playing", Capability::universalNowPlaying},
    {"Media seek", Capability::mediaSeek},
    {"HUD suppression", Capability::hudSuppression},
    {"Brightness control", Capability::brightnessControl},
    {"Focus identity", Capability::focusIdentity},
    {"Shortcut listing", Capability::shortcutListing},
    {"Live waveform", Capability::liveWaveform},
    {"Device battery", Capability::deviceBattery},
    {"Idle surface", Capability::idleSurface},
}};

// One character but several bytes in UTF-8, so an underline needs the title's character count, not
// its byte size, as its repeat count.
constexpr std::string_view horizontalLine = "\u2500";

// Width in characters: UTF-8 continuation bytes do not count.
std::size_t characterCount(std::string_view text) {
    // Continuation bytes have the form 10xxxxxx, so masking with 0xC0 leaves 0x80. The two bytes
    // C3 A9 of an accented e count once: C3 masks to C0 and is counted, A9 masks to 80 and is
    // skipped.
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string repeated(std::string_view text, std::size_t count) {
    std::string out;
    out.reserve(text.size() * count);
    for (std::size_t i = 0; i < count; ++i) {
        out += text;
    }
    return out;
}

void appendHeading(std::string& out, std::string_view title) {
    // The leading newline leaves a blank line between this heading and whatever came before.
    out += '\n';
    out += title;
    out += '\n';
    out += repeated(horizontalLine, characterCount(title));
    out += '\n';
}

} // namespace

DiagnosticsReport::DiagnosticsReport(std::vector<Section> sections, std::vector<std::string> logTail,
                                     kit::Date generatedAt)
    : m_sections(std::move(sections)), m_logTail(std::move(logTail)), m_generatedAt(generatedAt) {}

DiagnosticsReport DiagnosticsReport::make(const Facts& facts) {
    std::vector<Section> sections;
    sections.push_back({"Vumo",
                        {{"Version", facts.version + " (" + facts.build + ")"},
                         {"Build", facts.profile.isSandboxed() ? "Flatpak (sandboxed)" : "Direct"},
                         {"System", facts.osVersion},
                         {"Model", facts.model}}});

    Section displays{"Displays", {}};
    for (const auto& screen : facts.screens) {
        // Size "1512x982" and notch "none" become "1512x982, notch none".
        displays.rows.emplace_back(screen.name, screen.size + ", notch " + screen.notch);
    }
    // Added even when there are no screens; the heading then stands without rows.
    sections.push_back(std::move(displays));
    sections.push_back({"Permissions", facts.permissions});
    sections.push_back({"Services", facts.services});
    sections.push_back({"Sync", {{"Status", facts.syncSummary}}});
    sections.push_back({"Content",
                        {{"Widgets enabled", std::to_string(facts.widgetCount)},
                         {"Items on the shelf", std::to_string(facts.trayCount)},
                         {"Clipboard entries", std::to_string(facts.clipCount)},
                         {"To-dos", std::to_string(facts.todoCount)}}});

    Section unavailable{"Unavailable in this build", {}};
    for (const auto& [name, capability] : reportedCapabilities) {
        // Only missing capabilities get a row, so a build that has all the listed ones ends up
        // with no rows here.
        if (!facts.profile.has(capability)) {
            unavailable.rows.emplace_back(std::string(name), "\u2014");
        }
    }
    // Unlike the sections above, this one is dropped when empty.
    if (!unavailable.rows.empty()) {
        sections.push_back(std::move(unavailable));
    }
    return DiagnosticsReport(std::move(sections), facts.logTail, facts.generatedAt);
}

std::string DiagnosticsReport::formatted() const {
    std::string out = "Vumo diagnostics\n";
    // Fractions are floored, not truncated, so times before 1970 also round to the earlier second:
    // 12.75 becomes 12 and -0.5 becomes -1. A value that is not finite is passed on unchanged.
    const double seconds = m_generatedAt.secondsSince1970();
    const auto wholeSeconds =
        kit::Date::fromSecondsSince1970(std::isfinite(seconds) ? std::floor(seconds) : seconds);
    out += "Generated " + wholeSeconds.toIso8601() + "\n";

    for (const auto& section : m_sections) {
        appendHeading(out, section.title);
        // Measured afresh for each section, so a long label in one does not widen the others.
        std::size_t labelWidth = 0;
        for (const auto& row : section.rows) {
            labelWidth = std::max(labelWidth, characterCount(row.first));
        }
        for (const auto& [label, value] : section.rows) {
            // The widest label is 7 characters in the first section ("Version"), so "Model" gets 2
            // spaces of padding plus the fixed 2. The subtraction cannot wrap below zero, because
            // labelWidth is the maximum of these same counts.
            out += "  " + label + std::string(labelWidth - characterCount(label), ' ') + "  " + value + "\n";
        }
    }

    // Printed in every report, whatever the sections hold, and ahead of the log.
    appendHeading(out, "Deliberately not included");
    for (const auto field : redactedFields) {
        out += "  \u00B7 ";
        out += field;
        out += '\n';
    }

    if (!m_logTail.empty()) {
        appendHeading(out, "Recent log");
        for (const auto& line : m_logTail) {
            out += "  " + line + "\n";
        }
    }
    return out;
}

} // namespace vumo::services
