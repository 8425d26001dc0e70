/*
 * Gives every line of the note an identity that outlives edits, and merges revisions by those
 * identities instead of by text alone. `merge` drops the lines some revision removed, folds the
 * rest together head by head in device order, then sets separators between rival edits. `record`
 * goes the other way: it compares a typed text with what showed and writes the history that a
 * later `merge` reads. `adopt` supplies origins for a text that was merged without them.
 * Throughout, line k of a text belongs to entry k of its list of origins.
 */
#include "VumoSync/text/RevisionMerge.h"

#include "VumoSync/text/LineMatch.h"
#include "VumoSync/text/NoteMerge.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>

namespace vumo::sync {

namespace {

struct TrackedLine {
    QString text;
    LineOrigin origin;
};
using TrackedLines = std::vector<TrackedLine>;

// The character between keeps device "a" with serial 12 apart from device "a1" with serial 2.
QString idKey(const LineId& id) {
    return id.device + QChar(0x1f) + QString::number(id.serial);
}

QStringList idKeys(const TrackedLines& lines) {
    QStringList keys;
    for (const TrackedLine& line : lines) {
        keys.push_back(idKey(line.origin.id));
    }
    return keys;
}

QStringList textKeys(const TrackedLines& lines) {
    QStringList keys;
    for (const TrackedLine& line : lines) {
        keys.push_back(text::lineKey(line.text));
    }
    return keys;
}

// TrackedLines typed at one place on both sides, unseen by the other: each side's in its order, a line
// both typed alike once.
void appendTypedAtOnePlace(TrackedLines& result, const TrackedLines& first, const TrackedLines& second) {
    // With first a, x and second b, x, c the match is -1, 1: a goes in, then b ahead of the shared
    // x, then c, giving a, b, x, c. The shared line is the copy from `first`, with that side's
    // origin.
    const auto match = text::matchLines(textKeys(first), textKeys(second));
    std::size_t j = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (match[i] >= 0) {
            for (; j < static_cast<std::size_t>(match[i]); ++j) {
                result.push_back(second[j]);
            }
            j = static_cast<std::size_t>(match[i]) + 1;
        }
        result.push_back(first[i]);
    }
    for (; j < second.size(); ++j) {
        result.push_back(second[j]);
    }
}

// Both sequences' lines in one: the longest run of lines both hold stays in place, and between two
// of its lines come the lines each side holds there.
TrackedLines mergeTwo(const TrackedLines& merged, const TrackedLines& head) {
    const auto match = text::matchLines(idKeys(merged), idKeys(head));
    std::set<LineId> inMerged;
    for (const TrackedLine& line : merged) {
        inMerged.insert(line.origin.id);
    }
    TrackedLines result;
    TrackedLines fromMerged;
    TrackedLines fromHead;
    const auto flush = [&] {
        appendTypedAtOnePlace(result, fromMerged, fromHead);
        fromMerged.clear();
        fromHead.clear();
    };
    std::size_t j = 0;
    const auto takeHeadUpTo = [&](std::size_t end) {
        for (; j < end; ++j) {
            // A line both hold out of order stays where the merged lines have it.
            if (!inMerged.contains(head[j].origin.id)) {
                fromHead.push_back(head[j]);
            }
        }
    };
    for (std::size_t i = 0; i < merged.size(); ++i) {
        if (match[i] < 0) {
            fromMerged.push_back(merged[i]);
            continue;
        }
        takeHeadUpTo(static_cast<std::size_t>(match[i]));
        flush();
        result.push_back(merged[i]);
        j = static_cast<std::size_t>(match[i]) + 1;
    }
    // What the head holds after the last shared line is still waiting here, along with any merged
    // lines collected since.
    takeHeadUpTo(head.size());
    flush();
    return result;
}

// Keeps the higher serial per device; a device not yet known starts from 0. Taking a:5, b:2 into
// a:3 gives a:5, b:2.
void takeSeen(std::map<QString, std::int64_t>& seen, const std::map<QString, std::int64_t>& more) {
    for (const auto& [device, serial] : more) {
        auto& known = seen[device];
        known = std::max(known, serial);
    }
}

} // namespace

// Sorting by device makes the outcome independent of the order of arrival. The sort is stable
// because `NoteTracker::handOver` passes two heads of one device, which must keep their order.
ShownNote RevisionMerge::merge(std::vector<NoteHead> heads) const {
    std::stable_sort(heads.begin(), heads.end(),
                     [](const auto& a, const auto& b) { return a.device < b.device; });
    std::vector<std::set<LineId>> held(heads.size());
    for (std::size_t h = 0; h < heads.size(); ++h) {
        for (const LineOrigin& origin : heads[h].history.lines) {
            held[h].insert(origin.id);
        }
    }
    // A revision that saw a line and does not hold it has removed it.
    const auto removed = [&](const LineId& id) {
        // One revision is enough to remove a line, however many others still hold it.
        for (std::size_t h = 0; h < heads.size(); ++h) {
            if (heads[h].history.knows(id) && !held[h].contains(id)) {
                return true;
            }
        }
        return false;
    };
    TrackedLines merged;
    ShownNote shown;
    for (const NoteHead& head : heads) {
        const QStringList texts = text::noteLines(head.text);
        TrackedLines lines;
        std::set<LineId> taken;
        for (qsizetype k = 0; k < texts.size(); ++k) {
            // The history must have an origin for each line of the head's text, since the index is
            // taken from the text.
            const LineOrigin& origin = head.history.lines[static_cast<std::size_t>(k)];
            // A second line with the same id within one head is left out, so an id enters the
            // merge once per head.
            if (taken.insert(origin.id).second && !removed(origin.id)) {
                lines.push_back({texts[k], origin});
            }
        }
        merged = merged.empty() ? std::move(lines) : mergeTwo(merged, lines);
        // Taken over in full, dropped lines included, so that a revision saved from this state
        // counts as having seen them too.
        takeSeen(shown.seen, head.history.seen);
    }

    // When some revision knew both edits, they have already stood side by side in someone's view
    // and need no separator.
    const auto seenTogether = [&](const LineId& a, const LineId& b) {
        return std::any_of(heads.begin(), heads.end(),
                           [&](const NoteHead& h) { return h.history.knows(a) && h.history.knows(b); });
    };
    // Splits into five parts, of which only the middle one has text. The first is added to the
    // line above, the next three become lines without an origin, and the last is put before the
    // later edit.
    const QStringList separatorLines = NoteMerge::separator.split(u'\n');
    // Per line edited, the edits of it shown so far.
    std::map<LineId, std::vector<LineId>> edits;
    for (const TrackedLine& line : merged) {
        // Grouped by root, so two edits of one line are compared even when other lines stand
        // between them.
        auto& earlier = edits[line.origin.root()];
        const bool editedTwice = std::any_of(earlier.begin(), earlier.end(), [&](const LineId& edit) {
            return !seenTogether(edit, line.origin.id);
        });
        earlier.push_back(line.origin.id);
        // An earlier edit has been shown by now, so there is a last line to append to.
        if (editedTwice) {
            // The separator's own line feeds stand in for the one between the two lines.
            shown.lines.back() += separatorLines.front();
            for (qsizetype s = 1; s + 1 < separatorLines.size(); ++s) {
                shown.lines.push_back(separatorLines[s]);
                shown.origins.emplace_back();
            }
            shown.lines.push_back(separatorLines.back() + line.text);
        } else {
            shown.lines.push_back(line.text);
        }
        shown.origins.emplace_back(line.origin);
    }
    return shown;
}

// Earlier heads take precedence. For the text x, y, z with heads x, y and y, z, the first head
// gives x and y their origins and the second only z. An id is used for one line at most, and a
// line that matches nothing stays without an origin until `record` numbers it.
ShownNote RevisionMerge::adopt(const QString& text, const std::vector<NoteHead>& heads) const {
    ShownNote shown;
    shown.lines = text::noteLines(text);
    shown.origins.resize(static_cast<std::size_t>(shown.lines.size()));
    QStringList keys;
    for (const QString& line : shown.lines) {
        keys.push_back(text::lineKey(line));
    }
    std::set<LineId> used;
    for (const NoteHead& head : heads) {
        QStringList headKeys;
        for (const QString& line : text::noteLines(head.text)) {
            headKeys.push_back(text::lineKey(line));
        }
        const auto match = text::matchLines(keys, headKeys);
        for (std::size_t k = 0; k < match.size(); ++k) {
            if (match[k] < 0 || shown.origins[k]) {
                continue;
            }
            const LineOrigin& origin = head.history.lines[static_cast<std::size_t>(match[k])];
            if (used.insert(origin.id).second) {
                shown.origins[k] = origin;
            }
        }
        takeSeen(shown.seen, head.history.seen);
    }
    return shown;
}

NoteHistory RevisionMerge::record(const ShownNote& shown, const QString& text, const QString& device,
                                  std::int64_t serialFloor) const {
    const QStringList lines = text::noteLines(text);
    QStringList shownKeys;
    for (const QString& line : shown.lines) {
        shownKeys.push_back(text::lineKey(line));
    }
    QStringList keys;
    for (const QString& line : lines) {
        keys.push_back(text::lineKey(line));
    }
    const auto match = text::matchLines(shownKeys, keys);
    // For each typed line, the index of the shown line that stayed in place as it, or -1; `kept`
    // marks the shown lines that live on.
    std::vector<qsizetype> from(static_cast<std::size_t>(lines.size()), -1);
    std::vector<bool> kept(match.size(), false);
    for (std::size_t i = 0; i < match.size(); ++i) {
        if (match[i] >= 0) {
            from[static_cast<std::size_t>(match[i])] = static_cast<qsizetype>(i);
            kept[i] = true;
        }
    }
    // A line that moved is the same line still: another computer's edit of it then stands in its
    // place instead of beside a copy.
    std::map<QString, std::deque<std::size_t>> left;
    // Equal lines queue in shown order, each to be claimed once. Lines without an origin stay out,
    // because the origin of a moved line is read unconditionally below. If a, b, c becomes b, c,
    // a, then b and c match in place and a is found here.
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (!kept[i] && shown.origins[i]) {
            left[shownKeys[static_cast<qsizetype>(i)]].push_back(i);
        }
    }
    std::vector<qsizetype> moved(from.size(), -1);
    for (std::size_t j = 0; j < from.size(); ++j) {
        auto found = left.find(keys[static_cast<qsizetype>(j)]);
        if (from[j] < 0 && found != left.end() && !found->second.empty()) {
            const std::size_t i = found->second.front();
            found->second.pop_front();
            moved[j] = static_cast<qsizetype>(i);
            kept[i] = true;
        }
    }

    NoteHistory history;
    history.seen = shown.seen;
    const auto own = history.seen.find(device);
    // With 4 seen and a floor of 6, the first new line gets 7.
    std::int64_t serial = std::max(own == history.seen.end() ? 0 : own->second, serialFloor);
    qsizetype previous = -1;
    for (std::size_t j = 0; j < from.size();) {
        if (from[j] >= 0) {
            const auto& origin = shown.origins[static_cast<std::size_t>(from[j])];
            // A separator's line kept is the user's text now.
            history.lines.push_back(origin ? *origin : LineOrigin{{device, ++serial}, std::nullopt});
            previous = from[j];
            ++j;
            continue;
        }
        std::size_t end = j;
        while (end < from.size() && from[end] < 0) {
            ++end;
        }
        // The typed run stands where the shown lines between `previous` and `next` were; those of
        // them not kept elsewhere were removed.
        const qsizetype next = end < from.size() ? from[end] : shown.lines.size();
        std::vector<LineId> replaced;
        for (qsizetype i = previous + 1; i < next; ++i) {
            if (const auto& origin = shown.origins[static_cast<std::size_t>(i)]; origin && !kept[i]) {
                // The root, not the line's own id, so that an edit of an edit still points to the
                // line `merge` groups by.
                replaced.push_back(origin->root());
            }
        }
        // Pairs new lines with removed ones in order. If a, b, c becomes a, p, q, c, then p is an
        // edit of b and q is a new line with no root to share. Moved lines do not advance the
        // count, so they use up no removed line.
        std::size_t n = 0;
        for (std::size_t k = j; k < end; ++k) {
            if (moved[k] >= 0) {
                history.lines.push_back(*shown.origins[static_cast<std::size_t>(moved[k])]);
                continue;
            }
            history.lines.push_back(
                {{device, ++serial}, n < replaced.size() ? std::optional(replaced[n]) : std::nullopt});
            ++n;
        }
        j = end;
    }
    // Written even when no line was numbered; it is then the larger of the old entry and the
    // floor.
    history.seen[device] = serial;
    return history;
}

} // namespace vumo::sync
