#pragma once

#include "VumoNotch/core/surface/NotchBackdropWindow.h"

#include <string>
#include <vector>

namespace vumo::app {

// A glow window that keeps what it was told, and every call in order.
class RecordingBackdropWindow final : public NotchBackdropWindow {
public:
    void setFrame(const kit::Rect& f) override {
        frame = f;
        calls.push_back("setFrame");
    }
    void setPicture(const QImage& p, double s) override {
        picture = p;
        scale = s;
        ++pictureCount;
        calls.push_back("setPicture");
    }
    void setOpacity(double o) override {
        opacity = o;
        calls.push_back("setOpacity");
    }
    void animateOpacity(double to, kit::TimeInterval duration) override {
        opacity = to;
        fadeDuration = duration;
        calls.push_back("animateOpacity");
    }
    void orderFront() override {
        visible = true;
        calls.push_back("orderFront");
    }
    void orderOut() override {
        visible = false;
        calls.push_back("orderOut");
    }

    kit::Rect frame;
    QImage picture;
    double scale = 0;
    int pictureCount = 0;
    double opacity = 1;
    kit::TimeInterval fadeDuration = 0;
    bool visible = false;
    std::vector<std::string> calls;
};

} // namespace vumo::app
