#pragma once

#include "VumoKit/lanes/PipelineID.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vumo::kit {

// Where a drop can land: a pipeline, the shelf or AirDrop. Lanes are equal and hash alike when
// their ids are equal, so two lanes of one pipeline with different titles are the same lane.
class DropLane {
public:
    enum class Kind { pipeline, shelf, airDrop };

    static DropLane pipeline(PipelineID id, std::optional<std::string> title = std::nullopt,
                             std::optional<std::string> symbol = std::nullopt);
    static DropLane shelf();
    static DropLane airDrop();

    Kind kind() const { return m_kind; }
    // Set for pipeline lanes only.
    std::optional<PipelineID> pipelineID() const;
    const std::optional<std::string>& title() const { return m_title; }

    std::string_view id() const;
    std::string displayName() const;
    std::string symbol() const;
    // The shelf and AirDrop: the two lanes every drag offers.
    bool isPrimary() const { return m_kind != Kind::pipeline; }

    friend bool operator==(const DropLane& a, const DropLane& b) { return a.id() == b.id(); }

private:
    DropLane(Kind kind, PipelineID pipeline, std::optional<std::string> title,
             std::optional<std::string> symbol);

    Kind m_kind;
    PipelineID m_pipeline;
    std::optional<std::string> m_title;
    std::optional<std::string> m_symbol;
};

} // namespace vumo::kit

template <>
struct std::hash<vumo::kit::DropLane> {
    std::size_t operator()(const vumo::kit::DropLane& lane) const noexcept {
        return std::hash<std::string_view>{}(lane.id());
    }
};
