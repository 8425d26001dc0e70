/*
 * Implements the glow window without drawing: setters store their arguments in public fields, then
 * log the call's name through record(). Because the fields change first, an onCall listener
 * already sees the new values.
 */
#pragma once

#include "VumoNotch/core/surface/NotchBackdropWindow.h"

#include <functional>
#include <string>
#include <vector>

namespace vumo::app {

// A glow window that keeps what it was told, and every call in order.
class RecordingBackdropWindow final : public NotchBackdropWindow {
public:
    void setFrame(const kit::Rect& f) override {
        frame = f;
        record("setFrame");
    }
    void setPicture(const QImage& p, double s) override {
        picture = p;
        scale = s;
        ++pictureCount;
        record("setPicture");
    }
    void setOpacity(double o) override {
        opacity = o;
        record("setOpacity");
    }
    // Nothing is animated: opacity takes the target value at once and the duration is only kept
    // for inspection.
    void animateOpacity(double to, kit::TimeInterval duration) override {
        opacity = to;
        fadeDuration = duration;
        record("animateOpacity");
    }
    // A plain query that leaves no entry in the log; orderFront() does not consult it.
    bool canShow() const override { return showable; }
    void orderFront() override {
        visible = true;
        record("orderFront");
    }
    void orderOut() override {
        visible = false;
        record("orderOut");
    }

    kit::Rect frame;
    QImage picture;
    double scale = 0;
    // Counts repeats as well, so setting the same picture twice gives 2.
    int pictureCount = 0;
    double opacity = 1;
    kit::TimeInterval fadeDuration = 0;
    bool visible = false;
    bool showable = true;
    std::vector<std::string> calls;
    // Also told of every call; outlives the window, unlike `calls`.
    std::function<void(const std::string&)> onCall;

private:
    // The entry is added before the listener runs, so the listener finds it last in `calls`.
    void record(const std::string& call) {
        calls.push_back(call);
        if (onCall) {
            onCall(call);
        }
    }
};

} // namespace vumo::app
