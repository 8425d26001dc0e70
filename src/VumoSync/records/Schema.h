#pragma once

#include "VumoSync/records/RecordKind.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vumo::sync {

// One property of a kind as the schema describes it.
struct PropertyMetadata {
    std::string name;
    std::optional<std::string> defaultValue; // text form; none for optional attributes and the note link
    std::vector<std::string> options;

    friend bool operator==(const PropertyMetadata&, const PropertyMetadata&) = default;
};

// The first (and so far only) version of the stored schema.
struct VumoSchemaV1 {
    static constexpr std::array<int, 3> versionIdentifier{1, 0, 0};
    static std::vector<RecordKind> models();
    // The kind's properties in declaration order, with their declared defaults.
    static std::vector<PropertyMetadata> schemaMetadata(RecordKind kind);
};

// Every schema version the store has known, oldest first, and the steps between them.
struct VumoMigrationPlan {
    static std::vector<std::string> schemas();
    static std::vector<std::string> stages();
};

} // namespace vumo::sync
