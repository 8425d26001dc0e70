#pragma once

#include "VumoKit/support/Date.h"
#include "VumoKit/support/Uuid.h"
#include "VumoSync/records/RecordKind.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

namespace vumo::sync {

// The global name of one stored row: a random UUID given when the row is first inserted on any
// device, and kept by every copy of it. Unlike `uuid`, no two rows share one.
using RecordName = kit::Uuid;

// The date every device uses for "long ago": 0001-01-01 00:00:00 UTC in the Julian calendar
// (0000-12-30 in the proleptic Gregorian one).
inline constexpr kit::Date distantPast = kit::Date::fromSecondsSinceReferenceDate(-63'114'076'800.0);

// The stored attributes of each kind, in declaration order, with their declared defaults.
struct TodoFields {
    static constexpr RecordKind kind = RecordKind::todo;
    kit::Uuid uuid = kit::Uuid::random();
    QString title;
    bool isDone = false;
    bool isFavorite = false;
    kit::Date createdAt = distantPast;
    std::optional<kit::Date> completedAt;
    std::int64_t sortIndex = 0;
    QString deviceID;

    friend bool operator==(const TodoFields&, const TodoFields&) = default;
};

struct NoteFields {
    static constexpr RecordKind kind = RecordKind::note;
    kit::Uuid uuid = kit::Uuid::random();
    QString title;
    kit::Date updatedAt = distantPast;

    friend bool operator==(const NoteFields&, const NoteFields&) = default;
};

struct NoteRevisionFields {
    static constexpr RecordKind kind = RecordKind::noteRevision;
    kit::Uuid uuid = kit::Uuid::random();
    QString text;
    kit::Date editedAt = distantPast;
    QString deviceID;
    // The record name of the note it belongs to; none when it belongs to none.
    std::optional<RecordName> note;
    // Where each line of `text` came from and how much of every computer's lines the text has taken
    // in (text/NoteHistory.h); none from builds before it, which neither read nor write it.
    std::optional<QString> lineHistory;

    friend bool operator==(const NoteRevisionFields&, const NoteRevisionFields&) = default;
};

struct TimerFields {
    static constexpr RecordKind kind = RecordKind::timer;
    kit::Uuid uuid = kit::Uuid::random();
    QString label;
    double total = 0;
    std::int64_t sortIndex = 0;

    friend bool operator==(const TimerFields&, const TimerFields&) = default;
};

struct ShortcutFields {
    static constexpr RecordKind kind = RecordKind::shortcut;
    kit::Uuid uuid = kit::Uuid::random();
    QString shortcutName;
    std::optional<QString> customName;
    QString symbol = QStringLiteral("sparkles");
    std::optional<QString> textInput;
    std::int64_t sortIndex = 0;

    friend bool operator==(const ShortcutFields&, const ShortcutFields&) = default;
};

// One row's attributes, whatever its kind; the alternatives follow RecordKind's order.
using RecordFields = std::variant<TodoFields, NoteFields, NoteRevisionFields, TimerFields, ShortcutFields>;

inline RecordKind kindOf(const RecordFields& fields) {
    return std::visit([](const auto& f) { return std::decay_t<decltype(f)>::kind; }, fields);
}

} // namespace vumo::sync
