/*
 * Builds the three kinds of drop lane and works out their id, name and symbol from the kind.
 * Pipeline lanes take these from the pipeline tables unless a title or symbol was given; the shelf
 * and AirDrop use fixed strings.
 */
#include "VumoKit/lanes/DropLane.h"

#include <utility>

namespace vumo::kit {

DropLane::DropLane(Kind kind, PipelineID pipeline, std::optional<std::string> title,
                   std::optional<std::string> symbol)
    : m_kind(kind), m_pipeline(pipeline), m_title(std::move(title)), m_symbol(std::move(symbol)) {}

DropLane DropLane::pipeline(PipelineID id, std::optional<std::string> title,
                            std::optional<std::string> symbol) {
    return DropLane(Kind::pipeline, id, std::move(title), std::move(symbol));
}

DropLane DropLane::shelf() {
    // PipelineID{} is the zero enumerator, compressImage, and here only fills the field;
    // pipelineID() checks the kind first, so it does not get out.
    return DropLane(Kind::shelf, PipelineID{}, std::nullopt, std::nullopt);
}

DropLane DropLane::airDrop() {
    return DropLane(Kind::airDrop, PipelineID{}, std::nullopt, std::nullopt);
}

std::optional<PipelineID> DropLane::pipelineID() const {
    if (m_kind != Kind::pipeline) {
        return std::nullopt;
    }
    return m_pipeline;
}

std::string_view DropLane::id() const {
    switch (m_kind) {
    case Kind::pipeline:
        return rawValue(m_pipeline);
    // Equality compares ids and not kinds, so these two ids must differ from every pipeline's raw
    // value.
    case Kind::shelf:
        return "shelf";
    case Kind::airDrop:
        return "airdrop";
    }
    return {};
}

std::string DropLane::displayName() const {
    switch (m_kind) {
    case Kind::pipeline:
        // The call is qualified because the member of the same name hides the free function.
        return m_title ? *m_title : std::string(vumo::kit::displayName(m_pipeline));
    case Kind::shelf:
        return "Files Tray";
    case Kind::airDrop:
        return "AirDrop";
    }
    return {};
}

std::string DropLane::symbol() const {
    switch (m_kind) {
    case Kind::pipeline:
        return m_symbol ? *m_symbol : std::string(vumo::kit::symbol(m_pipeline));
    case Kind::shelf:
        return "tray.and.arrow.down.fill";
    case Kind::airDrop:
        return "dot.radiowaves.right";
    }
    return {};
}

} // namespace vumo::kit
