#pragma once

#include "VumoSync/text/NoteHistory.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace vumo::sync {

// One computer's newest revision of the note with its history.
struct NoteHead {
    QString device;
    QString text;
    NoteHistory history;
};

// The note as shown: its lines, where each came from (none for the lines of a separator), and how
// much of every computer's lines it holds.
struct ShownNote {
    QStringList lines;
    std::vector<std::optional<LineOrigin>> origins;
    std::map<QString, std::int64_t> seen;

    QString text() const { return lines.join(u'\n'); }
};

// Merges every computer's newest revision of the note into the text all of them show. A line is
// shown when some revision holds it and no revision that saw it has removed it; lines keep the order
// the revisions give them, and lines typed at one place on several computers unseen by each other
// stand there one after the other (equal ones once). Only where two computers edited the same line
// unseen by each other do both whole lines show, with NoteMerge::separator before the later. The
// result depends on the revisions alone, not on which computer merges or in which order they came.
// Pure; safe on any thread.
class RevisionMerge {
public:
    ShownNote merge(std::vector<NoteHead> heads) const;

    // `text`, merged some other way, with each line it shares with one of `heads` taken as that line.
    ShownNote adopt(const QString& text, const std::vector<NoteHead>& heads) const;

    // The history of `text` as `device` saves it over what showed: the lines it kept stay who they
    // were, the others are new and numbered from above both every number of `device` seen and
    // `serialFloor` (so that a computer which lost its own revision numbers none twice); a new line in
    // place of removed ones is an edit of the first of them.
    NoteHistory record(const ShownNote& shown, const QString& text, const QString& device,
                       std::int64_t serialFloor) const;
};

} // namespace vumo::sync
