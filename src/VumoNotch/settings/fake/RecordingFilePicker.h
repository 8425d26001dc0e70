#pragma once

#include "VumoNotch/settings/FilePicker.h"

#include <vector>

namespace vumo::app {

// A file picker that answers what the test set and keeps every request.
class RecordingFilePicker final : public FilePicker {
public:
    std::optional<QStringList> openFiles(const Request& request) override {
        requests.push_back(request);
        return answer;
    }

    // None: the user cancels.
    std::optional<QStringList> answer;
    std::vector<Request> requests;
};

} // namespace vumo::app
