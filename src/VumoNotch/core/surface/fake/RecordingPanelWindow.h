#pragma once

#include "VumoNotch/core/surface/NotchPanelWindow.h"

#include <functional>
#include <string>
#include <vector>

namespace vumo::app {

// A notch window that keeps what it was told: the last frame and interactive rectangle, whether it
// is shown, may take the keyboard, its drag settings and handlers, and every call in
// order. A test plays a text field taking the keyboard with setTextFocus().
class RecordingPanelWindow final : public NotchPanelWindow {
public:
    void setFrame(const kit::Rect& f) override {
        frame = f;
        record("setFrame");
    }
    void setInteractiveRect(const kit::Rect& rect) override { interactiveRect = rect; }
    void orderFront() override {
        visible = true;
        record("orderFront");
    }
    void orderOut() override {
        visible = false;
        record("orderOut");
    }
    void makeKeyAndOrderFront() override {
        key = true;
        visible = true;
        record("makeKeyAndOrderFront");
    }
    void resignKey() override {
        key = false;
        record("resignKey");
    }

    bool hasTextFocus() const override { return textFocus; }
    void clearTextFocus() override {
        textFocus = false;
        record("clearTextFocus");
    }

    void setTextFocusHandler(std::function<void(bool)> handler) override {
        textFocusHandler = std::move(handler);
    }
    // A text field of the views takes or gives up the keyboard, as the real window reports it.
    void setTextFocus(bool focused) {
        textFocus = focused;
        if (textFocusHandler) {
            textFocusHandler(focused);
        }
    }

    const QWindow* qtWindow() const override { return keyWindow; }
    void setContextMenuProvider(NotchMenuProvider provider) override {
        contextMenuProvider = std::move(provider);
    }

    void setDragHandlers(NotchDragHandlers handlers) override { dragHandlers = std::move(handlers); }
    void setArmed(bool a) override { armed = a; }
    void setSourcingDrag(bool s) override { sourcing = s; }
    void setDropRect(const kit::Rect& rect) override { dropRect = rect; }
    void setLevel(Level l) override {
        level = l;
        record(l == Level::drag ? "dragLevel" : "restingLevel");
    }
    bool takesPointerAt(const kit::Point& point) const override { return frame.contains(point); }

    kit::Rect frame;
    bool textFocus = false;
    std::function<void(bool)> textFocusHandler;
    const QWindow* keyWindow = nullptr;
    kit::Rect interactiveRect;
    NotchMenuProvider contextMenuProvider;
    bool visible = false;
    bool key = false;
    NotchDragHandlers dragHandlers;
    bool armed = false;
    bool sourcing = false;
    kit::Rect dropRect;
    Level level = Level::resting;
    std::vector<std::string> calls;
    // Also told of every call; outlives the window, unlike `calls`.
    std::function<void(const std::string&)> onCall;

private:
    void record(const std::string& call) {
        calls.push_back(call);
        if (onCall) {
            onCall(call);
        }
    }
};

} // namespace vumo::app
