/*
 * Reports a frontmost application id that is set by hand and tells subscribers when activate()
 * replaces it.
 */
#pragma once

#include "VumoPlatform/workspace/FrontmostApplication.h"

namespace vumo::platform {

class FakeFrontmostApplication final : public FrontmostApplication {
public:
    std::optional<QString> id;
    kit::Signal<> changed;

    std::optional<QString> applicationId() const override { return id; }
    kit::Subscription observeChanges(std::function<void()> callback) override {
        return changed.connect(std::move(callback));
    }

    // Another window came to the front.
    void activate(std::optional<QString> application) {
        // Stored before the signal, so a callback that asks applicationId() gets the new id.
        id = std::move(application);
        changed.send();
    }
};

} // namespace vumo::platform
