#pragma once

#include "VumoSync/text/RevisionMerge.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace vumo::sync {

// The note as this computer shows it, with where its lines came from: the merge of every computer's
// newest revision, the edits typed over what showed a moment ago handed over into what shows now,
// and the history each save of this computer records. Main thread of its owner; no store.
class NoteTracker {
public:
    explicit NoteTracker(QString device) : m_device(std::move(device)) {}

    // Shows the merge of every computer's newest revision, this one's included; none for no note.
    void show(std::vector<NoteHead> heads);
    // Shows `text`, merged without histories (a computer keeps none), its lines taken as those of
    // `heads` where they match.
    void showUntracked(const QString& text, const std::vector<NoteHead>& heads);
    const ShownNote& shown() const { return m_shown; }

    // The edit of `editedFrom` into `typed` applied to what shows now, when `editedFrom` showed a
    // moment ago and every computer's revision had a history; none otherwise. New lines are
    // numbered from above `serialFloor` as well (RevisionMerge::record).
    std::optional<QString> handOver(const QString& editedFrom, const QString& typed,
                                    std::int64_t serialFloor) const;
    // The history `text`, this computer's new revision, is saved with; it shows from now on.
    NoteHistory save(const QString& text, std::int64_t serialFloor);

private:
    void remember(ShownNote shown);
    std::int64_t ownSerialAbove(std::int64_t serialFloor) const;

    QString m_device;
    RevisionMerge m_merge;
    ShownNote m_shown;
    // Whether every computer's revision has a history, and those revisions.
    bool m_tracked = true;
    std::vector<NoteHead> m_heads;
    // What showed lately, newest last: the texts an edit handed over may have begun from.
    std::deque<ShownNote> m_recent;
};

} // namespace vumo::sync
