/*
 * Works out lane switches on plain lists, storing nothing: the caller writes back the order and
 * the flag that `setOn` returns.
 */
#include "VumoNotch/settings/FileTrayLanes.h"

#include <algorithm>

namespace vumo::app::filetraylanes {

using kit::PipelineID;

bool isOn(const std::vector<PipelineID>& order, PipelineID lane) {
    return order.empty() || std::find(order.begin(), order.end(), lane) != order.end();
}

LaneSwitch setOn(const std::vector<PipelineID>& order, PipelineID lane, bool on) {
    std::vector<PipelineID> list = order;
    // The empty list must be written out first: a lane added to it would become the only one on,
    // and one erased from it would stay on.
    if (list.empty()) {
        const auto all = kit::allCases<PipelineID>();
        list.assign(all.begin(), all.end());
    }
    if (on) {
        if (std::find(list.begin(), list.end(), lane) == list.end()) {
            list.push_back(lane);
        }
        return {std::move(list), false};
    }
    std::erase(list, lane);
    if (list.empty()) {
        return {{lane}, true};
    }
    return {std::move(list), false};
}

bool showsDocumentTargets(bool pipelinesEnabled, const std::vector<PipelineID>& order) {
    return pipelinesEnabled && isOn(order, PipelineID::documentConvert);
}

} // namespace vumo::app::filetraylanes
