/*
 * Lets callers list and copy the attributes of a row by name without knowing which struct the
 * variant holds. Each kind has a constant table pairing a name with a function that copies one
 * member. Visiting the variant recovers the struct type, that type selects the table, and the
 * table answers the request. The tables are never modified, so calls share no changing state.
 */
#include "VumoSync/records/RecordAttributes.h"

#include <algorithm>
#include <span>

namespace vumo::sync {

namespace {

// Both arguments of `copy` have the same struct type, which is why callers must first establish
// that the two rows are of one kind.
template <typename F>
struct Attribute {
    std::string_view name;
    void (*copy)(F& to, const F& from);
};

// The member is a template argument, so each one gets its own function. All of them have the same
// signature for a given F, which lets members of different types sit in one table.
template <typename F, auto Member>
void copyMember(F& to, const F& from) {
    to.*Member = from.*Member;
}

// The compiler checks neither that a name matches its member nor that every member is listed. A
// member left out of its table is missing from attributeNames, and copyAttribute returns false for
// it. The order of the entries is the order attributeNames returns.
constexpr Attribute<TodoFields> todoAttributes[] = {
    {"uuid", &copyMember<TodoFields, &TodoFields::uuid>},
    {"title", &copyMember<TodoFields, &TodoFields::title>},
    {"isDone", &copyMember<TodoFields, &TodoFields::isDone>},
    {"isFavorite", &copyMember<TodoFields, &TodoFields::isFavorite>},
    {"createdAt", &copyMember<TodoFields, &TodoFields::createdAt>},
    {"completedAt", &copyMember<TodoFields, &TodoFields::completedAt>},
    {"sortIndex", &copyMember<TodoFields, &TodoFields::sortIndex>},
    {"deviceID", &copyMember<TodoFields, &TodoFields::deviceID>},
};
constexpr Attribute<NoteFields> noteAttributes[] = {
    {"uuid", &copyMember<NoteFields, &NoteFields::uuid>},
    {"title", &copyMember<NoteFields, &NoteFields::title>},
    {"updatedAt", &copyMember<NoteFields, &NoteFields::updatedAt>},
};
constexpr Attribute<NoteRevisionFields> revisionAttributes[] = {
    {"uuid", &copyMember<NoteRevisionFields, &NoteRevisionFields::uuid>},
    {"text", &copyMember<NoteRevisionFields, &NoteRevisionFields::text>},
    {"editedAt", &copyMember<NoteRevisionFields, &NoteRevisionFields::editedAt>},
    {"deviceID", &copyMember<NoteRevisionFields, &NoteRevisionFields::deviceID>},
    {"note", &copyMember<NoteRevisionFields, &NoteRevisionFields::note>},
    {"lineHistory", &copyMember<NoteRevisionFields, &NoteRevisionFields::lineHistory>},
};
constexpr Attribute<TimerFields> timerAttributes[] = {
    {"uuid", &copyMember<TimerFields, &TimerFields::uuid>},
    {"label", &copyMember<TimerFields, &TimerFields::label>},
    {"total", &copyMember<TimerFields, &TimerFields::total>},
    {"sortIndex", &copyMember<TimerFields, &TimerFields::sortIndex>},
};
constexpr Attribute<ShortcutFields> shortcutAttributes[] = {
    {"uuid", &copyMember<ShortcutFields, &ShortcutFields::uuid>},
    {"shortcutName", &copyMember<ShortcutFields, &ShortcutFields::shortcutName>},
    {"customName", &copyMember<ShortcutFields, &ShortcutFields::customName>},
    {"symbol", &copyMember<ShortcutFields, &ShortcutFields::symbol>},
    {"textInput", &copyMember<ShortcutFields, &ShortcutFields::textInput>},
    {"sortIndex", &copyMember<ShortcutFields, &ShortcutFields::sortIndex>},
};

template <typename F>
std::span<const Attribute<F>> attributesOf() {
    if constexpr (std::is_same_v<F, TodoFields>) {
        return todoAttributes;
    } else if constexpr (std::is_same_v<F, NoteFields>) {
        return noteAttributes;
    } else if constexpr (std::is_same_v<F, NoteRevisionFields>) {
        return revisionAttributes;
    } else if constexpr (std::is_same_v<F, TimerFields>) {
        return timerAttributes;
    } else {
        // The last branch asserts its type so that a struct added to the variant without a table
        // stops the build instead of being given the shortcut table.
        static_assert(std::is_same_v<F, ShortcutFields>);
        return shortcutAttributes;
    }
}

// Turns a runtime kind into a variant holding the matching struct, so that std::visit can pick the
// type. The field values are of no interest to attributeNames.
RecordFields defaultsOf(RecordKind kind) {
    switch (kind) {
    case RecordKind::todo:
        return TodoFields{};
    case RecordKind::note:
        return NoteFields{};
    case RecordKind::noteRevision:
        return NoteRevisionFields{};
    case RecordKind::timer:
        return TimerFields{};
    case RecordKind::shortcut:
        return ShortcutFields{};
    }
    return TodoFields{};
}

} // namespace

// The returned views point at string literals in the tables, so they stay valid after the call.
std::vector<std::string_view> attributeNames(RecordKind kind) {
    return std::visit(
        [](const auto& fields) {
            std::vector<std::string_view> names;
            for (const auto& attribute : attributesOf<std::decay_t<decltype(fields)>>()) {
                names.push_back(attribute.name);
            }
            return names;
        },
        defaultsOf(kind));
}

bool copyAttribute(RecordFields& to, const RecordFields& from, std::string_view name) {
    return std::visit(
        [&](auto& target) {
            using F = std::decay_t<decltype(target)>;
            const auto* source = std::get_if<F>(&from);
            if (source == nullptr) {
                return false;
            }
            const auto attributes = attributesOf<F>();
            const auto found = std::find_if(attributes.begin(), attributes.end(),
                                            [&](const auto& attribute) { return attribute.name == name; });
            // Both checks come before the copy, so a refused call changes nothing.
            if (found == attributes.end()) {
                return false;
            }
            found->copy(target, *source);
            return true;
        },
        to);
}

// Compiles only while every struct in the variant has a `uuid` member of this type or one
// convertible to it alike.
kit::Uuid uuidOf(const RecordFields& fields) {
    return std::visit([](const auto& f) { return f.uuid; }, fields);
}

} // namespace vumo::sync
