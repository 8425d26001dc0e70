/*
 * Stands in for the system's event taps in memory. A created port registers itself in m_tap, and
 * deliver(), disableTap() and the state queries all work through that pointer. The port keeps a
 * reference to the system, so it has to be destroyed first.
 */
#include "VumoPlatform/eventtap/fake/FakeEventTapSystem.h"

namespace vumo::platform {

class FakeEventTapSystem::Port final : public EventTapPort {
public:
    Port(FakeEventTapSystem& system, bool listenOnly, Callback callback)
        : system(system), listenOnly(listenOnly), callback(std::move(callback)) {
        system.m_tap = this;
    }
    ~Port() override { system.m_tap = nullptr; }
    bool isEnabled() const override { return enabled; }
    void setEnabled(bool value) override { enabled = value; }

    FakeEventTapSystem& system;
    bool listenOnly;
    Callback callback;
    bool enabled = true;
};

std::unique_ptr<EventTapPort> FakeEventTapSystem::createTap(bool listenOnly, Callback callback) {
    // One tap at a time: a second request gets null until the first port is destroyed.
    if (refusesTaps || m_tap) {
        return nullptr;
    }
    ++m_created;
    return std::make_unique<Port>(*this, listenOnly, std::move(callback));
}

std::optional<bool> FakeEventTapSystem::deliver(const SystemEvent& event, Delivery delivery) {
    // A disabled tap misses ordinary events but still hears the two disabled notices.
    if (!m_tap || (!m_tap->enabled && delivery == Delivery::event)) {
        return std::nullopt;
    }
    return m_tap->callback(delivery, event);
}

void FakeEventTapSystem::disableTap() {
    if (m_tap) {
        m_tap->enabled = false;
    }
}

bool FakeEventTapSystem::tapIsEnabled() const {
    return m_tap && m_tap->enabled;
}

bool FakeEventTapSystem::tapIsListenOnly() const {
    return m_tap && m_tap->listenOnly;
}

} // namespace vumo::platform
