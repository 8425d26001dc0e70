/*
 * Holds the note now on show and a short run of the states shown before it, so that an edit begun
 * on an older text can still be applied to the newer one. Showing and saving both end in
 * `remember`, which sets the current state and adds it to that run. `handOver` only reads: it
 * finds the state the edit began from, records the edit against it and merges the result with the
 * current heads.
 */
#include "VumoSync/text/NoteTracker.h"

#include "VumoSync/text/LineMatch.h"
#include "VumoSync/text/UnicodeText.h"

#include <algorithm>

namespace vumo::sync {

namespace {

// Enough to reach back past the arrivals of a few pauses in typing.
constexpr std::size_t shownKept = 8;

} // namespace

void NoteTracker::show(std::vector<NoteHead> heads) {
    m_tracked = true;
    m_heads = std::move(heads);
    remember(m_merge.merge(m_heads));
}

void NoteTracker::showUntracked(const QString& text, const std::vector<NoteHead>& heads) {
    m_tracked = false;
    m_heads.clear();
    remember(m_merge.adopt(text, heads));
}

void NoteTracker::remember(ShownNote shown) {
    m_shown = std::move(shown);
    // A refresh that changed nothing adds nothing to look back on.
    if (!m_recent.empty() && m_recent.back().lines == m_shown.lines) {
        // Equal lines can still have other origins or a higher `seen`, so the newer state replaces
        // the older one.
        m_recent.back() = m_shown;
        return;
    }
    m_recent.push_back(m_shown);
    if (m_recent.size() > shownKept) {
        m_recent.pop_front();
    }
}

// With a floor of 3, a recent state at 5 and a head at 7 this gives 7, and the next new line gets
// 8. An edit recorded over an older state needs this, as that state's own `seen` may lie below
// numbers already given out.
std::int64_t NoteTracker::ownSerialAbove(std::int64_t serialFloor) const {
    std::int64_t serial = serialFloor;
    for (const ShownNote& shown : m_recent) {
        if (const auto own = shown.seen.find(m_device); own != shown.seen.end()) {
            serial = std::max(serial, own->second);
        }
    }
    for (const NoteHead& head : m_heads) {
        if (const auto own = head.history.seen.find(m_device); own != head.history.seen.end()) {
            serial = std::max(serial, own->second);
        }
    }
    return serial;
}

std::optional<QString> NoteTracker::handOver(const QString& editedFrom, const QString& typed,
                                             std::int64_t serialFloor) const {
    if (!m_tracked) {
        return std::nullopt;
    }
    // Searched from the newest back, so of several states with an equal text the latest gives the
    // origins.
    const auto before = std::find_if(m_recent.rbegin(), m_recent.rend(), [&](const ShownNote& shown) {
        return text::canonicallyEqual(shown.text(), editedFrom);
    });
    if (before == m_recent.rend()) {
        return std::nullopt;
    }
    // The edit stands as one more revision of this computer's, which saw what showed then: what it
    // removed goes, what arrived since stays. It claims none of this computer's lines saved since.
    NoteHistory edit = m_merge.record(*before, typed, m_device, ownSerialAbove(serialFloor));
    const auto ownThen = before->seen.find(m_device);
    if (ownThen == before->seen.end()) {
        edit.seen.erase(m_device);
    } else {
        edit.seen[m_device] = ownThen->second;
    }
    // A copy, so the tracker stays as it was. The edit joins this device's saved head instead of
    // replacing it.
    std::vector<NoteHead> heads = m_heads;
    heads.push_back({m_device, typed, std::move(edit)});
    return m_merge.merge(std::move(heads)).text();
}

NoteHistory NoteTracker::save(const QString& text, std::int64_t serialFloor) {
    NoteHistory history = m_merge.record(m_shown, text, m_device, ownSerialAbove(serialFloor));
    if (m_tracked) {
        const auto own = std::find_if(m_heads.begin(), m_heads.end(),
                                      [&](const NoteHead& head) { return head.device == m_device; });
        if (own != m_heads.end()) {
            *own = {m_device, text, history};
        } else {
            m_heads.push_back({m_device, text, history});
        }
    }
    remember({text::noteLines(text), {history.lines.begin(), history.lines.end()}, history.seen});
    return history;
}

} // namespace vumo::sync
