/*
 * Builds the SQL text for the table of each record kind and moves single values between C++ fields
 * and SQLite columns. Both halves follow the column lists in Table<F>: withFieldsOf turns the
 * runtime kind into a fields type and forEachColumn walks its columns. The order of that walk is
 * what ties them together, because placeholders and result columns come out in the order in which
 * bindFields, bindNamedFields and readFields visit the members. No statement is run here: binds
 * hand back SQLite's result code, and reads return false for a value they can't take.
 */
#include "VumoSync/store/SqliteRows.h"

#include "VumoKit/support/RawEnum.h"

#include <QByteArray>

namespace vumo::sync::sqlite {

namespace {

// The raw value is the table name itself, so changing one would make the statements look for a
// different table.
std::string tableName(RecordKind kind) {
    return std::string{kit::rawValue(kind)};
}

// Dates are stored as seconds since 2001-01-01 UTC, optionals as NULL, booleans as 0/1.
constexpr std::string_view declaration(std::type_identity<kit::Uuid>) {
    return "TEXT NOT NULL";
}
// The tag carries only the type, so bool, int64 and double can't convert into one another here,
// and a field type without an overload fails to compile.
constexpr std::string_view declaration(std::type_identity<QString>) {
    return "TEXT NOT NULL";
}
constexpr std::string_view declaration(std::type_identity<bool>) {
    return "INTEGER NOT NULL";
}
constexpr std::string_view declaration(std::type_identity<std::int64_t>) {
    return "INTEGER NOT NULL";
}
constexpr std::string_view declaration(std::type_identity<double>) {
    return "REAL NOT NULL";
}
constexpr std::string_view declaration(std::type_identity<kit::Date>) {
    return "REAL NOT NULL";
}
constexpr std::string_view declaration(std::type_identity<std::optional<kit::Uuid>>) {
    return "TEXT";
}
constexpr std::string_view declaration(std::type_identity<std::optional<QString>>) {
    return "TEXT";
}
constexpr std::string_view declaration(std::type_identity<std::optional<kit::Date>>) {
    return "REAL";
}

// Each name comes with its own leading comma, so the list can only follow other columns, as it
// does after "recordName, stamp".
template <typename F>
std::string columnList() {
    std::string list;
    forEachColumn<F>([&](const auto& column) {
        list += ", \"";
        list += column.name;
        list += '"';
    });
    return list;
}

} // namespace

// ---- Values in columns -------------------------------------------------------------------------------

int bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes before returning. The Uuid and QString
    // overloads pass views of temporaries that are gone by the time the statement is stepped.
    return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}
int bind(sqlite3_stmt* s, int i, const kit::Uuid& value) {
    return bindText(s, i, value.toString());
}
int bind(sqlite3_stmt* s, int i, const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    return bindText(s, i, std::string_view{utf8.constData(), static_cast<std::size_t>(utf8.size())});
}
int bind(sqlite3_stmt* s, int i, bool value) {
    return sqlite3_bind_int(s, i, value ? 1 : 0);
}
int bind(sqlite3_stmt* s, int i, std::int64_t value) {
    return sqlite3_bind_int64(s, i, value);
}
int bind(sqlite3_stmt* s, int i, double value) {
    return sqlite3_bind_double(s, i, value);
}
int bind(sqlite3_stmt* s, int i, kit::Date value) {
    return bind(s, i, value.secondsSinceReferenceDate());
}

// The view points into SQLite's own buffer and dies when the statement is stepped, reset or
// finalized, so callers parse or copy it at once. The text is fetched before its byte count, since
// fetching may convert the value and change its length.
std::string_view columnText(sqlite3_stmt* s, int i) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return text ? std::string_view{text, static_cast<std::size_t>(sqlite3_column_bytes(s, i))}
                : std::string_view{};
}

// Text that doesn't parse as a uuid fails like a wrong type, and `value` then keeps what it held.
bool read(sqlite3_stmt* s, int i, kit::Uuid& value) {
    if (sqlite3_column_type(s, i) != SQLITE_TEXT) {
        return false;
    }
    const auto parsed = kit::Uuid::fromString(columnText(s, i));
    if (parsed) {
        value = *parsed;
    }
    return parsed.has_value();
}
bool read(sqlite3_stmt* s, int i, QString& value) {
    if (sqlite3_column_type(s, i) != SQLITE_TEXT) {
        return false;
    }
    const std::string_view text = columnText(s, i);
    value = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return true;
}
// The type is checked first because sqlite3_column_int64 converts silently: the text "abc" would
// read as 0.
bool read(sqlite3_stmt* s, int i, std::int64_t& value) {
    if (sqlite3_column_type(s, i) != SQLITE_INTEGER) {
        return false;
    }
    value = sqlite3_column_int64(s, i);
    return true;
}
// Only 0 and 1 pass; a stored 2 makes the column malformed instead of counting as true.
bool read(sqlite3_stmt* s, int i, bool& value) {
    std::int64_t number = 0;
    if (!read(s, i, number) || (number != 0 && number != 1)) {
        return false;
    }
    value = number == 1;
    return true;
}
bool read(sqlite3_stmt* s, int i, double& value) {
    const int type = sqlite3_column_type(s, i);
    // Integers are accepted too, so a stored 3 reads as 3.0.
    if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) {
        return false;
    }
    value = sqlite3_column_double(s, i);
    return true;
}
bool read(sqlite3_stmt* s, int i, kit::Date& value) {
    double seconds = 0;
    if (!read(s, i, seconds)) {
        return false;
    }
    value = kit::Date::fromSecondsSinceReferenceDate(seconds);
    return true;
}

// ---- Statements --------------------------------------------------------------------------------------

std::string createTableSql(RecordKind kind) {
    // The result holds three statements, one table and two indexes, while sqlite3_prepare compiles
    // just the first of a text; the caller has to run them all.
    return withFieldsOf(kind, []<typename F>(std::type_identity<F>) {
        const std::string table = tableName(F::kind);
        std::string sql =
            "CREATE TABLE \"" + table + "\" (recordName TEXT PRIMARY KEY NOT NULL, stamp INTEGER NOT NULL";
        // The member's type picks the declaration, so NOT NULL appears exactly where the field
        // isn't optional.
        forEachColumn<F>([&](const auto& column) {
            using T = std::remove_cvref_t<decltype(std::declval<F>().*column.member)>;
            sql += ", \"";
            sql += column.name;
            sql += "\" ";
            sql += declaration(std::type_identity<T>{});
        });
        // STRICT makes SQLite refuse a value that can't be converted to the column's type, which
        // matches the type checks in the read overloads.
        sql += ") STRICT;\n";
        // Fetches read in (stamp, name) order and look rows up by uuid, which several rows may share.
        sql += "CREATE INDEX \"" + table + "_order\" ON \"" + table + "\" (stamp, recordName);\n";
        sql += "CREATE INDEX \"" + table + "_uuid\" ON \"" + table + "\" (uuid);\n";
        return sql;
    });
}

// The views point at the string literals in Table<F>, so they stay valid after the vector is gone.
std::vector<std::string_view> columnNames(RecordKind kind) {
    return withFieldsOf(kind, []<typename F>(std::type_identity<F>) {
        std::vector<std::string_view> names{"recordName"sv, "stamp"sv};
        forEachColumn<F>([&](const auto& column) { names.push_back(column.name); });
        return names;
    });
}

// Timers have four attributes, which gives 2 + 4 = 6 placeholders: recordName is parameter 1,
// stamp is 2, and bindFields starts at 3.
std::string insertSql(RecordKind kind) {
    return withFieldsOf(kind, []<typename F>(std::type_identity<F>) {
        std::string sql = "INSERT INTO \"" + tableName(F::kind) + "\" (recordName, stamp" + columnList<F>() +
                          ") VALUES (?, ?";
        forEachColumn<F>([&](const auto&) { sql += ", ?"; });
        return sql + ")";
    });
}

// Placeholders follow the column order, not the order of `names`, to agree with bindNamedFields.
// For timers, {"total", "label"} gives "label" as parameter 1, "total" as 2 and recordName as 3.
// Names that match no column are skipped, and the stamp stays as it is.
std::string updateSql(RecordKind kind, const std::vector<std::string>& names) {
    return withFieldsOf(kind, [&]<typename F>(std::type_identity<F>) {
        std::string sql = "UPDATE \"" + tableName(F::kind) + "\" SET ";
        bool first = true;
        forEachColumn<F>([&](const auto& column) {
            if (std::find(names.begin(), names.end(), column.name) == names.end()) {
                return;
            }
            sql += first ? "\"" : ", \"";
            sql += column.name;
            sql += "\" = ?";
            first = false;
        });
        // Nothing to set still tells whether the row is there.
        if (first) {
            sql += "recordName = recordName";
        }
        return sql + " WHERE recordName = ?";
    });
}

// The recordName is unique, so it settles the order of rows with equal stamps. Result columns
// count from 0, unlike parameters, so the attributes start at column 2.
std::string selectSql(RecordKind kind, bool byUuid) {
    return withFieldsOf(kind, [&]<typename F>(std::type_identity<F>) {
        return "SELECT recordName, stamp" + columnList<F>() + " FROM \"" + tableName(F::kind) + "\"" +
               (byUuid ? " WHERE uuid = ?" : "") + " ORDER BY stamp, recordName";
    });
}

// recordName is the primary key, so at most one row comes back and no order is needed.
std::string selectNamedSql(RecordKind kind) {
    return withFieldsOf(kind, [&]<typename F>(std::type_identity<F>) {
        return "SELECT recordName, stamp" + columnList<F>() + " FROM \"" + tableName(F::kind) +
               "\" WHERE recordName = ?";
    });
}

// A name that isn't in the table deletes nothing and is no error for SQLite.
std::string deleteSql(RecordKind kind) {
    return "DELETE FROM \"" + tableName(kind) + "\" WHERE recordName = ?";
}

} // namespace vumo::sync::sqlite
