#pragma once

#include "VumoKit/lanes/PipelineID.h"

#include <vector>

namespace vumo::app {

// The file actions the notch offers during a drag, as the File Tray pane switches them. The stored
// order's empty list means every lane, in declaration order.
namespace filetraylanes {

struct LaneSwitch {
    std::vector<kit::PipelineID> order;
    // The last lane went off: the whole feature goes off with it.
    bool disablesPipelines = false;

    friend bool operator==(const LaneSwitch&, const LaneSwitch&) = default;
};

bool isOn(const std::vector<kit::PipelineID>& order, kit::PipelineID lane);

// A lane turned on joins the end of the order, one turned off leaves it. Turning off the last lane
// keeps that lane alone in the order rather than storing the empty list, which would turn every lane
// on.
LaneSwitch setOn(const std::vector<kit::PipelineID>& order, kit::PipelineID lane, bool on);

// The document-target pickers matter only while the conversion lane can show.
bool showsDocumentTargets(bool pipelinesEnabled, const std::vector<kit::PipelineID>& order);

} // namespace filetraylanes

} // namespace vumo::app
