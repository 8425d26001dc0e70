#pragma once

#include "VumoKit/activity/ActivityPayload.h"
#include "VumoKit/support/ClockSource.h"
#include "VumoKit/support/Signal.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace vumo::kit {

// Decides what the notch shows: at most one current payload, up to three waiting, one ambient
// payload shown when nothing else is, and one queued payload paused by an interrupt. It owns no
// timer; the application's tick drives expiry. Main thread only.
class ActivityCoordinator {
public:
    static constexpr std::size_t maxQueueDepth = 3;

    // A queued payload pushed off the screen by an interrupt, with the time it had left.
    struct Suspended {
        ActivityPayload payload;
        TimeInterval remaining;
        friend bool operator==(const Suspended&, const Suspended&) = default;
    };

    explicit ActivityCoordinator(const ClockSource& clock);
    ActivityCoordinator(const ActivityCoordinator&) = delete;
    ActivityCoordinator& operator=(const ActivityCoordinator&) = delete;

    // True exactly when the payload is current afterwards and must be shown now.
    bool submit(const ActivityPayload& payload);
    // True when the current payload's time was up and the coordinator moved on.
    bool tick();
    // Drops the current payload and any suspended one; always true.
    bool dismissCurrent();
    // Rotates the current payload through the queue; nothing happens while the queue is empty.
    void cycle(bool forward);
    // Removes the payloads of a kind that wait, are current or sit in the ambient slot.
    void clear(ActivityKind kind);

    const std::optional<ActivityPayload>& current() const { return m_current.get(); }
    // Oldest first.
    const std::vector<ActivityPayload>& queue() const { return m_queue.get(); }
    const std::optional<ActivityPayload>& ambient() const { return m_ambient.get(); }
    // Replaces the slot directly: no gates, no dedupe, and not shown until the coordinator next
    // moves on and finds nothing else.
    void setAmbient(std::optional<ActivityPayload> payload);
    const std::optional<Suspended>& suspended() const { return m_suspended; }

    // Gate settings; a change applies from the next submission and leaves what is held alone.
    const std::set<ActivityKind>& allowedDuringFocus() const { return m_allowedDuringFocus; }
    void setAllowedDuringFocus(std::set<ActivityKind> kinds) { m_allowedDuringFocus = std::move(kinds); }
    bool focusActive() const { return m_focusActive; }
    void setFocusActive(bool active) { m_focusActive = active; }
    const std::set<ActivityKind>& showInFullscreen() const { return m_showInFullscreen; }
    void setShowInFullscreen(std::set<ActivityKind> kinds) { m_showInFullscreen = std::move(kinds); }
    bool isFrontmostAppFullscreen() const { return m_isFrontmostAppFullscreen; }
    void setFrontmostAppFullscreen(bool fullscreen) { m_isFrontmostAppFullscreen = fullscreen; }
    bool isRudaOpen() const { return m_isRudaOpen; }
    void setRudaOpen(bool open) { m_isRudaOpen = open; }
    bool activitiesEnabled() const { return m_activitiesEnabled; }
    void setActivitiesEnabled(bool enabled) { m_activitiesEnabled = enabled; }

    // Told before every write of current, queue or ambient, once per write, in the order of the writes.
    [[nodiscard]] Subscription observeWillChange(std::function<void()> slot);
    // The new values of the published fields, when they change.
    [[nodiscard]] Subscription
    observeCurrent(std::function<void(const std::optional<ActivityPayload>&)> slot);
    [[nodiscard]] Subscription observeQueue(std::function<void(const std::vector<ActivityPayload>&)> slot);
    [[nodiscard]] Subscription
    observeAmbient(std::function<void(const std::optional<ActivityPayload>&)> slot);

private:
    // The only kinds that pass while the drawer is open.
    static constexpr std::array hudKinds{ActivityKind::sound, ActivityKind::display,
                                         ActivityKind::keyboardBacklight};
    // A suspended payload that comes back gets at least this long on screen.
    static constexpr TimeInterval minimumResumeTime = 0.4;

    bool passesGates(const ActivityPayload& payload) const;
    void present(const ActivityPayload& payload);
    bool advance();

    template <typename T>
    void write(Published<T>& field, T value) {
        m_willChange.send();
        field.set(std::move(value));
    }
    void writeQueue(std::vector<ActivityPayload> queue) { write(m_queue, std::move(queue)); }
    void assertOnOwnerThread() const;

    Published<std::optional<ActivityPayload>> m_current;
    Published<std::vector<ActivityPayload>> m_queue;
    Published<std::optional<ActivityPayload>> m_ambient;
    std::set<ActivityKind> m_allowedDuringFocus{ActivityKind::battery, ActivityKind::connectivity,
                                                ActivityKind::display, ActivityKind::sound};
    bool m_focusActive = false;
    std::set<ActivityKind> m_showInFullscreen;
    bool m_isFrontmostAppFullscreen = false;
    bool m_isRudaOpen = false;
    bool m_activitiesEnabled = true;
    const ClockSource& m_clock;
    std::optional<Date> m_expiry;
    std::optional<Suspended> m_suspended;

    Signal<> m_willChange;
    std::thread::id m_ownerThread = std::this_thread::get_id();
};

} // namespace vumo::kit
