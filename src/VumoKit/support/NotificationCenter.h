#pragma once

#include "VumoKit/support/Signal.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace vumo::kit {

// Named notifications within the process. An observer is reached through the centre's delivery
// function (the application's gives every notice to the main thread's queue; without one, at once),
// holds its owner weakly, and stops with its token. Main thread only.
class NotificationCenter {
public:
    using Delivery = std::function<void(std::function<void()>)>;

    explicit NotificationCenter(Delivery deliver = {}) : m_deliver(std::move(deliver)) {}
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // `action` runs with the owner for every later post of `name`, while the owner lives and the
    // token is kept.
    template <typename Owner>
    [[nodiscard]] Subscription observe(const std::string& name, std::weak_ptr<Owner> owner,
                                       std::function<void(Owner&)> action) {
        return m_signals[name].connect([owner = std::move(owner), action = std::move(action)] {
            if (auto strong = owner.lock()) {
                action(*strong);
            }
        });
    }

    // Every observer of `name` is notified once through the delivery function.
    void post(const std::string& name) {
        if (!m_signals.contains(name)) {
            return;
        }
        deliver([this, name] {
            if (const auto again = m_signals.find(name); again != m_signals.end()) {
                again->second.send();
            }
        });
    }

    // Runs `action` as a notice is delivered: through the delivery function, never once the centre
    // is gone.
    void deliver(std::function<void()> action) {
        if (!m_deliver) {
            action();
            return;
        }
        m_deliver([alive = std::weak_ptr<const int>(m_alive), action = std::move(action)] {
            if (!alive.expired()) {
                action();
            }
        });
    }

private:
    Delivery m_deliver;
    std::map<std::string, Signal<>> m_signals;
    std::shared_ptr<const int> m_alive = std::make_shared<const int>(0);
};

} // namespace vumo::kit
