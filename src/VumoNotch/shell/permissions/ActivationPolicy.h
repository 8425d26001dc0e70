#pragma once

namespace vumo::app {

// Whether the application shows itself as a regular application (in the task switcher, able to come
// forward) or stays an accessory that only has its notch and status item. Main thread.
class ActivationPolicy {
public:
    enum class Policy { regular, accessory };

    virtual ~ActivationPolicy() = default;
    virtual void setPolicy(Policy policy) = 0;
    // Brings the application forward, whatever window the user is in.
    virtual void activate() = 0;
};

// X11 has no such policy: the notch's windows already stay off the taskbar and the switcher through
// their own hints, and a dialog comes forward when it is shown. So there is nothing to do here.
class NoActivationPolicy final : public ActivationPolicy {
public:
    void setPolicy(Policy) override {}
    void activate() override {}
};

} // namespace vumo::app
