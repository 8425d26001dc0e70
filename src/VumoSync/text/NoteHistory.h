#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace vumo::sync {

// One line of the note as every computer knows it: the computer that typed it and that computer's
// number for it. Numbers only grow, so "has taken in the lines up to n" says which lines a text saw.
struct LineId {
    QString device;
    std::int64_t serial = 0;

    friend bool operator==(const LineId&, const LineId&) = default;
    friend bool operator<(const LineId& a, const LineId& b) {
        return a.device != b.device ? a.device < b.device : a.serial < b.serial;
    }
};

// Where a line came from.
struct LineOrigin {
    LineId id;
    // The line it was edited from, traced back to the first of that line: two computers' edits of one
    // line share it. None for a line typed anew.
    std::optional<LineId> editOf;

    // The line this one and every other edit of the same line trace back to.
    const LineId& root() const { return editOf ? *editOf : id; }

    friend bool operator==(const LineOrigin&, const LineOrigin&) = default;
};

// What a revision of the note records beside its text, so that every computer merges it against what
// it really saw instead of guessing: per computer, up to which number it had taken in that computer's
// lines (a line it saw and lacks was removed), and for each line of the text where it came from.
struct NoteHistory {
    std::map<QString, std::int64_t> seen;
    std::vector<LineOrigin> lines;

    bool knows(const LineId& id) const;

    // The history kept with `text`: none when there is no field, when it is not in this form, or when
    // it was written for another text (a build without histories changed the text and left it).
    static std::optional<NoteHistory> decode(const std::optional<QString>& field, const QString& text);
    QString encode(const QString& text) const;

    friend bool operator==(const NoteHistory&, const NoteHistory&) = default;
};

} // namespace vumo::sync
