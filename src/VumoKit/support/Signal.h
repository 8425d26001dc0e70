#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vumo::kit {

// Keeps a connection alive; the slot is removed when the last copy goes away or on reset().
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel)
        : m_cancel(std::make_shared<Canceller>(std::move(cancel))) {}
    void reset() { m_cancel.reset(); }
    explicit operator bool() const { return static_cast<bool>(m_cancel); }

private:
    struct Canceller {
        explicit Canceller(std::function<void()> f) : fn(std::move(f)) {}
        ~Canceller() {
            if (fn) {
                fn();
            }
        }
        Canceller(const Canceller&) = delete;
        Canceller& operator=(const Canceller&) = delete;
        std::function<void()> fn;
    };
    std::shared_ptr<Canceller> m_cancel;
};

// A list of slots called in connection order. Slots may connect or disconnect during emission;
// a slot removed during emission is not called afterwards. Single-threaded, like the core.
template <typename... Args>
class Signal {
public:
    using Slot = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Subscription connect(Slot slot) {
        const std::size_t id = ++m_state->nextId;
        m_state->entries.push_back({id, std::make_shared<Slot>(std::move(slot))});
        std::weak_ptr<State> weak = m_state;
        return Subscription([weak, id] {
            if (auto state = weak.lock()) {
                std::erase_if(state->entries, [id](const Entry& e) { return e.id == id; });
            }
        });
    }

    // Named so that it never meets Qt's `emit` keyword macro in files that include Qt.
    void send(const Args&... args) const {
        auto snapshot = m_state->entries;
        for (const auto& entry : snapshot) {
            const bool stillConnected = std::any_of(m_state->entries.begin(), m_state->entries.end(),
                                                    [&](const Entry& e) { return e.id == entry.id; });
            if (stillConnected) {
                (*entry.slot)(args...);
            }
        }
    }

    std::size_t slotCount() const { return m_state->entries.size(); }

private:
    struct Entry {
        std::size_t id;
        std::shared_ptr<Slot> slot;
    };
    struct State {
        std::vector<Entry> entries;
        std::size_t nextId = 0;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// An observable value: set() notifies observers only when the new value differs from the old one.
template <typename T>
class Published {
public:
    Published() = default;
    explicit Published(T initial) : m_value(std::move(initial)) {}

    const T& get() const { return m_value; }
    operator const T&() const { return m_value; }

    // Returns true when the value changed (and observers were told).
    bool set(T value) {
        if (value == m_value) {
            return false;
        }
        m_value = std::move(value);
        m_changed.send(m_value);
        return true;
    }

    [[nodiscard]] Subscription observe(std::function<void(const T&)> slot) {
        return m_changed.connect(std::move(slot));
    }

private:
    T m_value{};
    Signal<T> m_changed;
};

} // namespace vumo::kit
