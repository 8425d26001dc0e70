/*
 * Describes the stored schema as plain data: the kinds, the properties of each with their defaults
 * in text form, and the migration plan. Nothing here reads the record structs, so the property
 * lists have to be kept in step with them by hand.
 */
#include "VumoSync/records/Schema.h"

#include "VumoKit/support/RawEnum.h"

namespace vumo::sync {

namespace {

// A fresh random UUID per record, so no fixed value can stand for it.
const std::string randomUuid = "random UUID";
const std::string empty;
// Named rather than printed: the constant is the same instant on every device, whatever calendar prints it.
const std::string distantPastText = "distantPast";

// For a property without options; passing nullopt says that it has no default.
PropertyMetadata plain(std::string name, std::optional<std::string> defaultValue) {
    return {std::move(name), std::move(defaultValue), {}};
}

} // namespace

std::vector<RecordKind> VumoSchemaV1::models() {
    return kit::allCases<RecordKind>();
}

// For example, the "sparkles" given for symbol repeats the initializer in ShortcutFields, so
// changing one means changing the other.
std::vector<PropertyMetadata> VumoSchemaV1::schemaMetadata(RecordKind kind) {
    switch (kind) {
    case RecordKind::todo:
        return {plain("uuid", randomUuid),
                plain("title", empty),
                plain("isDone", "false"),
                plain("isFavorite", "false"),
                plain("createdAt", distantPastText),
                plain("completedAt", std::nullopt),
                plain("sortIndex", "0"),
                plain("deviceID", empty)};
    // revisions has no member in NoteFields: it is the other end of the link that a revision
    // stores as note.
    case RecordKind::note:
        return {plain("uuid", randomUuid),
                plain("title", empty),
                plain("updatedAt", distantPastText),
                {"revisions", "[]", {"cascade", "inverse: note"}}};
    case RecordKind::noteRevision:
        return {plain("uuid", randomUuid), plain("text", empty),        plain("editedAt", distantPastText),
                plain("deviceID", empty),  plain("note", std::nullopt), plain("lineHistory", std::nullopt)};
    case RecordKind::timer:
        return {plain("uuid", randomUuid), plain("label", empty), plain("total", "0"),
                plain("sortIndex", "0")};
    case RecordKind::shortcut:
        return {plain("uuid", randomUuid),         plain("shortcutName", empty),
                plain("customName", std::nullopt), plain("symbol", "sparkles"),
                plain("textInput", std::nullopt),  plain("sortIndex", "0")};
    }
    // Reached only by a value outside the enum, since each enumerator returns above.
    return {};
}

std::vector<std::string> VumoMigrationPlan::schemas() {
    return {"VumoSchemaV1"};
}

// Empty while schemas() lists a single version, as there is nothing to step between.
std::vector<std::string> VumoMigrationPlan::stages() {
    return {};
}

} // namespace vumo::sync
