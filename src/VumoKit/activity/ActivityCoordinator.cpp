/*
 * Arbitrates which notice is on screen. submit applies the gates, then replaces a duplicate or
 * places the payload by priority. tick, dismissCurrent and clear move on through advance, which
 * prefers the suspended payload, then the oldest queued one, then the ambient one, and otherwise
 * empties the screen. Writes to current, queue and ambient go through write, so the will-change
 * signal precedes the new value.
 */
#include "VumoKit/activity/ActivityCoordinator.h"

#include <algorithm>
#include <cassert>
#include <iterator>

namespace vumo::kit {

// Starts with every kind allowed over a fullscreen app, so that gate blocks nothing until
// setShowInFullscreen narrows the set.
ActivityCoordinator::ActivityCoordinator(const ClockSource& clock) : m_clock(clock) {
    const auto kinds = allCases<ActivityKind>();
    m_showInFullscreen = std::set<ActivityKind>(kinds.begin(), kinds.end());
}

bool ActivityCoordinator::submit(const ActivityPayload& payload) {
    assertOnOwnerThread();
    if (!m_activitiesEnabled || !passesGates(payload)) {
        return false;
    }

    // Same notice as the one on screen: replace it in place and restart its time.
    if (current() && current()->dedupeKey() == payload.dedupeKey()) {
        present(payload);
        return true;
    }

    // Same notice as one that waits: it takes that entry's place.
    const auto waiting = std::find_if(queue().begin(), queue().end(), [&](const ActivityPayload& p) {
        return p.dedupeKey() == payload.dedupeKey();
    });
    // Priority plays no part here: the payload waits in the old entry's position, so the result is
    // false.
    if (waiting != queue().end()) {
        auto updated = queue();
        updated[static_cast<std::size_t>(std::distance(queue().begin(), waiting))] = payload;
        writeQueue(std::move(updated));
        return false;
    }

    switch (payload.priority()) {
    case ActivityPriority::ambient:
        // The slot is filled even while something else is on screen; advance can fall back to it
        // later.
        write(m_ambient, std::optional<ActivityPayload>(payload));
        if (!current()) {
            present(payload);
            return true;
        }
        return false;
    case ActivityPriority::interrupt:
        // Only a queued payload is paused; an ambient or interrupt one simply loses the screen.
        if (current() && current()->priority() == ActivityPriority::queued) {
            // The expiry is set whenever a payload is current, so the dereference holds. The
            // difference is negative when time ran out before a tick, hence the floor of 0. One
            // payload is held at most; a new one replaces it.
            const TimeInterval left = *m_expiry - m_clock.now();
            m_suspended = Suspended{*current(), std::max(left, 0.0)};
        }
        present(payload);
        return true;
    case ActivityPriority::queued:
        // An ambient payload gives way without being suspended, as its slot still holds it for
        // later.
        if (!current() || current()->priority() == ActivityPriority::ambient) {
            present(payload);
            return true;
        }
        {
            // One write, so no observer sees the queue with the oldest gone and the new one not there.
            auto updated = queue();
            // With A, B and C waiting, a new D drops A and leaves B, C, D.
            if (updated.size() >= maxQueueDepth) {
                updated.erase(updated.begin());
            }
            updated.push_back(payload);
            writeQueue(std::move(updated));
        }
        return false;
    }
    return false;
}

bool ActivityCoordinator::tick() {
    assertOnOwnerThread();
    // No expiry means nothing is on screen.
    if (!m_expiry) {
        return false;
    }
    // The end counts as expired: a 3 s payload shown at 10 s leaves on the first tick at 13 s or
    // later.
    if (m_clock.now() >= *m_expiry) {
        return advance();
    }
    return false;
}

bool ActivityCoordinator::dismissCurrent() {
    assertOnOwnerThread();
    // Must come before advance, which would otherwise bring the suspended payload back.
    m_suspended.reset();
    return advance();
}

void ActivityCoordinator::cycle(bool forward) {
    assertOnOwnerThread();
    if (queue().empty()) {
        return;
    }
    // The rotated queue is written once: no observer sees the current payload in it twice.
    auto updated = queue();
    // With A current and B, C waiting, forward builds B, C, A, shows B and leaves C, A; backward
    // builds A, B, C, shows C and leaves A, B. The queue keeps its length, so the depth limit
    // holds. With nothing current it shrinks by one.
    if (current()) {
        updated.insert(forward ? updated.end() : updated.begin(), *current());
    }
    const ActivityPayload next = forward ? updated.front() : updated.back();
    updated.erase(forward ? updated.begin() : updated.end() - 1);
    writeQueue(std::move(updated));
    present(next);
}

void ActivityCoordinator::clear(ActivityKind kind) {
    assertOnOwnerThread();
    const auto ofKind = [kind](const ActivityPayload& p) { return p.kind() == kind; };
    if (std::any_of(queue().begin(), queue().end(), ofKind)) {
        auto updated = queue();
        std::erase_if(updated, ofKind);
        writeQueue(std::move(updated));
    }
    // The slot empties before moving on, or moving on would show the very payload being cleared
    // again with a fresh expiry.
    if (ambient() && ofKind(*ambient())) {
        write(m_ambient, std::optional<ActivityPayload>());
    }
    // A suspended payload stays, whatever its kind, and may come back here.
    if (current() && ofKind(*current())) {
        advance();
    }
}

void ActivityCoordinator::setAmbient(std::optional<ActivityPayload> payload) {
    assertOnOwnerThread();
    write(m_ambient, std::move(payload));
}

Subscription ActivityCoordinator::observeWillChange(std::function<void()> slot) {
    return m_willChange.connect(std::move(slot));
}

Subscription
ActivityCoordinator::observeCurrent(std::function<void(const std::optional<ActivityPayload>&)> slot) {
    return m_current.observe(std::move(slot));
}

Subscription
ActivityCoordinator::observeQueue(std::function<void(const std::vector<ActivityPayload>&)> slot) {
    return m_queue.observe(std::move(slot));
}

Subscription
ActivityCoordinator::observeAmbient(std::function<void(const std::optional<ActivityPayload>&)> slot) {
    return m_ambient.observe(std::move(slot));
}

// The active gates add up. With the default sets, focus on and the drawer open, battery passes the
// focus gate but fails the drawer's, while sound passes both.
bool ActivityCoordinator::passesGates(const ActivityPayload& payload) const {
    const ActivityKind kind = payload.kind();
    if (m_focusActive && !m_allowedDuringFocus.contains(kind)) {
        return false;
    }
    if (m_isFrontmostAppFullscreen && !m_showInFullscreen.contains(kind)) {
        return false;
    }
    if (m_isRudaOpen && std::find(hudKinds.begin(), hudKinds.end(), kind) == hudKinds.end()) {
        return false;
    }
    return true;
}

void ActivityCoordinator::present(const ActivityPayload& payload) {
    write(m_current, std::optional<ActivityPayload>(payload));
    m_expiry = m_clock.now() + payload.duration();
}

bool ActivityCoordinator::advance() {
    if (m_suspended) {
        // Moved out and reset first, so m_suspended is already empty when current is written.
        Suspended resumed = std::move(*m_suspended);
        m_suspended.reset();
        write(m_current, std::optional<ActivityPayload>(std::move(resumed.payload)));
        // 0.1 s left becomes 0.4 s, while 2 s stays 2 s. present would grant the full duration
        // again.
        m_expiry = m_clock.now() + std::max(resumed.remaining, minimumResumeTime);
    } else if (!queue().empty()) {
        // Copied because writeQueue replaces the vector this element lives in.
        const ActivityPayload next = queue().front();
        writeQueue(std::vector<ActivityPayload>(queue().begin() + 1, queue().end()));
        present(next);
    } else if (ambient()) {
        // The slot stays filled, so an ambient payload whose time runs out is presented again with
        // a new expiry while nothing else waits.
        present(*ambient());
    } else {
        write(m_current, std::optional<ActivityPayload>());
        m_expiry.reset();
    }
    return true;
}

void ActivityCoordinator::assertOnOwnerThread() const {
    // Checked only in builds without NDEBUG, against the thread that constructed the object.
    assert(std::this_thread::get_id() == m_ownerThread && "ActivityCoordinator is confined to its thread");
}

} // namespace vumo::kit
