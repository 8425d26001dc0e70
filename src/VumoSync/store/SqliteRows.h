#pragma once

#include "VumoSync/records/RecordFields.h"

#include <QString>

#include <algorithm>
#include <vector>

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

// How the fields of each kind lie in the columns of its table in the SQLite store: binding and reading
// every field type, and the SQL texts per kind.
namespace vumo::sync::sqlite {

using namespace std::string_view_literals;

// ---- The columns of each kind ----------------------------------------------------------------------

template <typename F, typename T>
struct Column {
    std::string_view name;
    T F::*member;
};
// Spelled out for compilers without deduction for aggregates (clang before 17).
template <typename F, typename T>
Column(std::string_view, T F::*) -> Column<F, T>;

template <typename F>
struct Table;

template <>
struct Table<TodoFields> {
    static constexpr std::tuple columns{
        Column{"uuid"sv, &TodoFields::uuid},           Column{"title"sv, &TodoFields::title},
        Column{"isDone"sv, &TodoFields::isDone},       Column{"isFavorite"sv, &TodoFields::isFavorite},
        Column{"createdAt"sv, &TodoFields::createdAt}, Column{"completedAt"sv, &TodoFields::completedAt},
        Column{"sortIndex"sv, &TodoFields::sortIndex}, Column{"deviceID"sv, &TodoFields::deviceID},
    };
};

template <>
struct Table<NoteFields> {
    static constexpr std::tuple columns{
        Column{"uuid"sv, &NoteFields::uuid},
        Column{"title"sv, &NoteFields::title},
        Column{"updatedAt"sv, &NoteFields::updatedAt},
    };
};

template <>
struct Table<NoteRevisionFields> {
    static constexpr std::tuple columns{
        Column{"uuid"sv, &NoteRevisionFields::uuid},
        Column{"text"sv, &NoteRevisionFields::text},
        Column{"editedAt"sv, &NoteRevisionFields::editedAt},
        Column{"deviceID"sv, &NoteRevisionFields::deviceID},
        Column{"note"sv, &NoteRevisionFields::note},
        Column{"lineHistory"sv, &NoteRevisionFields::lineHistory},
    };
};

template <>
struct Table<TimerFields> {
    static constexpr std::tuple columns{
        Column{"uuid"sv, &TimerFields::uuid},
        Column{"label"sv, &TimerFields::label},
        Column{"total"sv, &TimerFields::total},
        Column{"sortIndex"sv, &TimerFields::sortIndex},
    };
};

template <>
struct Table<ShortcutFields> {
    static constexpr std::tuple columns{
        Column{"uuid"sv, &ShortcutFields::uuid},
        Column{"shortcutName"sv, &ShortcutFields::shortcutName},
        Column{"customName"sv, &ShortcutFields::customName},
        Column{"symbol"sv, &ShortcutFields::symbol},
        Column{"textInput"sv, &ShortcutFields::textInput},
        Column{"sortIndex"sv, &ShortcutFields::sortIndex},
    };
};

// Calls fn(std::type_identity<F>{}) with the fields type of `kind`.
template <std::size_t I = 0, typename Fn>
decltype(auto) withFieldsOf(RecordKind kind, Fn&& fn) {
    using F = std::variant_alternative_t<I, RecordFields>;
    if constexpr (I + 1 < std::variant_size_v<RecordFields>) {
        if (F::kind != kind) {
            return withFieldsOf<I + 1>(kind, std::forward<Fn>(fn));
        }
    }
    return fn(std::type_identity<F>{});
}

template <typename F, typename Fn>
void forEachColumn(Fn&& fn) {
    std::apply([&](const auto&... column) { (fn(column), ...); }, Table<F>::columns);
}

// ---- Values in columns -------------------------------------------------------------------------------

// Dates are stored as seconds since 2001-01-01 UTC, optionals as NULL, booleans as 0/1.
int bindText(sqlite3_stmt* statement, int index, std::string_view text);
int bind(sqlite3_stmt* s, int i, const kit::Uuid& value);
int bind(sqlite3_stmt* s, int i, const QString& value);
int bind(sqlite3_stmt* s, int i, bool value);
int bind(sqlite3_stmt* s, int i, std::int64_t value);
int bind(sqlite3_stmt* s, int i, double value);
int bind(sqlite3_stmt* s, int i, kit::Date value);
template <typename T>
int bind(sqlite3_stmt* s, int i, const std::optional<T>& value) {
    return value ? bind(s, i, *value) : sqlite3_bind_null(s, i);
}

std::string_view columnText(sqlite3_stmt* s, int i);

// Each read answers whether the column held a value of the right type; a file changed by hand may not.
bool read(sqlite3_stmt* s, int i, kit::Uuid& value);
bool read(sqlite3_stmt* s, int i, QString& value);
bool read(sqlite3_stmt* s, int i, std::int64_t& value);
bool read(sqlite3_stmt* s, int i, bool& value);
bool read(sqlite3_stmt* s, int i, double& value);
bool read(sqlite3_stmt* s, int i, kit::Date& value);
template <typename T>
bool read(sqlite3_stmt* s, int i, std::optional<T>& value) {
    if (sqlite3_column_type(s, i) == SQLITE_NULL) {
        value.reset();
        return true;
    }
    T inner{};
    if (!read(s, i, inner)) {
        return false;
    }
    value = std::move(inner);
    return true;
}

// Binds the attributes from parameter `first` on, in declaration order.
template <typename F>
int bindFields(sqlite3_stmt* statement, int first, const F& fields) {
    int rc = SQLITE_OK;
    int index = first;
    forEachColumn<F>([&](const auto& column) {
        if (rc == SQLITE_OK) {
            rc = bind(statement, index++, fields.*column.member);
        }
    });
    return rc;
}

// Binds the attributes named in `names` from parameter `first` on, in declaration order.
template <typename F, typename Names>
int bindNamedFields(sqlite3_stmt* statement, int first, const F& fields, const Names& names) {
    int rc = SQLITE_OK;
    int index = first;
    forEachColumn<F>([&](const auto& column) {
        if (rc == SQLITE_OK && std::find(names.begin(), names.end(), column.name) != names.end()) {
            rc = bind(statement, index++, fields.*column.member);
        }
    });
    return rc;
}

// The attributes from result column `first` on; the name of the first malformed column otherwise.
template <typename F>
std::variant<F, std::string_view> readFields(sqlite3_stmt* statement, int first) {
    F fields;
    std::string_view malformed;
    int index = first;
    forEachColumn<F>([&](const auto& column) {
        if (malformed.empty() && !read(statement, index++, fields.*column.member)) {
            malformed = column.name;
        }
    });
    if (!malformed.empty()) {
        return malformed;
    }
    return fields;
}

// ---- Statements --------------------------------------------------------------------------------------

// The table of `kind` with its indexes.
std::string createTableSql(RecordKind kind);
// The columns of the table of `kind`: recordName, stamp, then the attributes.
std::vector<std::string_view> columnNames(RecordKind kind);
// Parameters: recordName, stamp, then the attributes.
std::string insertSql(RecordKind kind);
// Parameters: the attributes named in `names` (in declaration order), then recordName.
std::string updateSql(RecordKind kind, const std::vector<std::string>& names);
// Result columns: recordName, stamp, then the attributes; `byUuid` takes the uuid as its parameter.
std::string selectSql(RecordKind kind, bool byUuid);
// As selectSql, taking the recordName as its parameter.
std::string selectNamedSql(RecordKind kind);
std::string deleteSql(RecordKind kind);

} // namespace vumo::sync::sqlite
