#pragma once

#include "VumoKit/support/RawEnum.h"

namespace vumo::sync {

// The five kinds of synced record, in the schema's order. The raw value is the kind's name, which
// the store also uses for its table.
enum class RecordKind { todo, note, noteRevision, timer, shortcut };

} // namespace vumo::sync

template <>
struct vumo::kit::EnumTable<vumo::sync::RecordKind> {
    static constexpr std::array cases{
        std::pair{vumo::sync::RecordKind::todo, std::string_view{"SyncedTodo"}},
        std::pair{vumo::sync::RecordKind::note, std::string_view{"SyncedNote"}},
        std::pair{vumo::sync::RecordKind::noteRevision, std::string_view{"SyncedNoteRevision"}},
        std::pair{vumo::sync::RecordKind::timer, std::string_view{"SyncedTimer"}},
        std::pair{vumo::sync::RecordKind::shortcut, std::string_view{"SyncedShortcut"}},
    };
};
