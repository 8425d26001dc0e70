#pragma once

#include "VumoKit/support/Uuid.h"
#include "VumoSync/records/RecordFields.h"

#include <string_view>
#include <vector>

namespace vumo::sync {

// The stored attributes of `kind` by name, in declaration order; a revision's link is "note".
std::vector<std::string_view> attributeNames(RecordKind kind);

// Copies the attribute called `name` from `from` into `to`; false when the two are of different
// kinds or the kind has no such attribute (and `to` stays as it was).
bool copyAttribute(RecordFields& to, const RecordFields& from, std::string_view name);

kit::Uuid uuidOf(const RecordFields& fields);

} // namespace vumo::sync
