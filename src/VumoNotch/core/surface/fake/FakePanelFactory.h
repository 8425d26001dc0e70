#pragma once

#include "VumoNotch/core/surface/NotchPanelFactory.h"
#include "VumoNotch/core/surface/fake/RecordingBackdropWindow.h"
#include "VumoNotch/core/surface/fake/RecordingPanelWindow.h"

#include <memory>
#include <string>
#include <vector>

namespace vumo::app {

// Makes recording windows and keeps a pointer to each, in the order made (the panels own them, so a
// pointer dies with its panel), and a journal of every call as "panel <n> <call>" or "glow <n> <call>".
class FakePanelFactory final : public NotchPanelFactory {
public:
    std::unique_ptr<NotchPanelWindow> makePanelWindow(NotchViewModel& model) override {
        auto window = std::make_unique<RecordingPanelWindow>();
        window->onCall = [this, n = windows.size()](const std::string& call) {
            journal.push_back("panel " + std::to_string(n) + " " + call);
        };
        windows.push_back(window.get());
        models.push_back(&model);
        return window;
    }
    std::unique_ptr<NotchBackdropWindow> makeBackdropWindow() override {
        auto window = std::make_unique<RecordingBackdropWindow>();
        window->onCall = [this, n = backdrops.size()](const std::string& call) {
            journal.push_back("glow " + std::to_string(n) + " " + call);
        };
        backdrops.push_back(window.get());
        return window;
    }

    std::vector<RecordingPanelWindow*> windows;
    std::vector<RecordingBackdropWindow*> backdrops;
    std::vector<NotchViewModel*> models;
    std::vector<std::string> journal;
};

} // namespace vumo::app
