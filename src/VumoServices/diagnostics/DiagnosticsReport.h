#pragma once

#include "VumoKit/support/Date.h"
#include "VumoServices/profile/BuildProfile.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vumo::services {

// The plain-text report a user exports when asking for help. It holds only the facts it is given:
// the caller gathers them, including the diagnostics log's last lines.
class DiagnosticsReport {
public:
    using Row = std::pair<std::string, std::string>; // label, value

    struct Section {
        std::string title;
        std::vector<Row> rows;
        friend bool operator==(const Section&, const Section&) = default;
    };

    struct Screen {
        std::string name;
        std::string size;
        std::string notch;
    };

    // What make() turns into sections. Permission and service rows come already worded.
    struct Facts {
        std::string version;
        std::string build;
        std::string osVersion;
        std::string model;
        BuildProfile profile{false};
        std::vector<Screen> screens;
        std::vector<Row> permissions;
        std::vector<Row> services;
        std::string syncSummary;
        int widgetCount = 0;
        int trayCount = 0;
        int clipCount = 0;
        int todoCount = 0;
        std::vector<std::string> logTail;
        kit::Date generatedAt;
    };

    // The kinds of data the report never contains; printed at its end.
    static constexpr std::array<std::string_view, 6> redactedFields{
        "to-do and note text", "clipboard contents", "file names in the shelf",
        "what's playing",      "your location",      "calendar event titles"};

    DiagnosticsReport(std::vector<Section> sections, std::vector<std::string> logTail, kit::Date generatedAt);

    static DiagnosticsReport make(const Facts& facts);

    const std::vector<Section>& sections() const { return m_sections; }
    const std::vector<std::string>& logTail() const { return m_logTail; }
    kit::Date generatedAt() const { return m_generatedAt; }

    std::string formatted() const;

private:
    std::vector<Section> m_sections;
    std::vector<std::string> m_logTail;
    kit::Date m_generatedAt;
};

} // namespace vumo::services
