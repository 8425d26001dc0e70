/*
 * Keeps assertions in memory and records what was asked for and released, so that a caller can be
 * checked without a desktop. create() notes the name, then either answers at once or queues the
 * callback for answerPending(), which serves the oldest request first.
 */
#pragma once

#include "VumoPlatform/idle/DisplaySleepAssertions.h"

#include <deque>
#include <set>
#include <utility>
#include <vector>

namespace vumo::platform {

// Grants or refuses at once, or holds the answers back until answerPending() when deferring.
class FakeDisplaySleepAssertions final : public DisplaySleepAssertions {
public:
    // Read when a request is answered, not when it is made, so a change also decides requests
    // still pending.
    bool grant = true;
    bool deferAnswers = false;
    std::vector<std::string> requestedNames;
    std::vector<AssertionID> released;

    void create(const std::string& name, Answer answer) override {
        requestedNames.push_back(name);
        if (deferAnswers) {
            m_pending.push_back(std::move(answer));
        } else {
            answerOne(answer);
        }
    }
    void release(AssertionID id) override {
        // Only a held id is recorded: releasing 1 twice leaves one entry.
        if (m_held.erase(id) != 0) {
            released.push_back(id);
        }
    }

    // Answers the oldest held-back request.
    void answerPending() {
        // Needs pendingCount() above 0. The request leaves the queue before its callback runs, so
        // the callback may call create() again.
        auto answer = std::move(m_pending.front());
        m_pending.pop_front();
        answerOne(answer);
    }
    std::size_t pendingCount() const { return m_pending.size(); }
    const std::set<AssertionID>& held() const { return m_held; }

private:
    void answerOne(const Answer& answer) {
        if (!grant) {
            answer(std::nullopt);
            return;
        }
        const AssertionID id = ++m_nextId;
        // Held before the answer runs, so the callback can already release it.
        m_held.insert(id);
        answer(id);
    }

    AssertionID m_nextId = 0;
    std::set<AssertionID> m_held;
    std::deque<Answer> m_pending;
};

} // namespace vumo::platform
