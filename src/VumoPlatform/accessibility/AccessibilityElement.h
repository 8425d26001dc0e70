#pragma once

#include "VumoKit/support/Geometry.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vumo::platform {

class AccessibilityElement;
using AccessibilityElementRef = std::shared_ptr<AccessibilityElement>;

// A value read from an accessibility attribute. Positions and sizes arrive as points and sizes in
// global screen coordinates (origin at the top left of the main display, y downward).
using AccessibilityValue = std::variant<std::monostate, std::string, double, kit::Point, kit::Size,
                                        AccessibilityElementRef, std::vector<AccessibilityElementRef>>;

// One element of another application's accessibility tree.
class AccessibilityElement {
public:
    virtual ~AccessibilityElement() = default;
    // Absent when the read fails; a value of an unexpected kind is the caller's to reject.
    virtual std::optional<AccessibilityValue> attribute(std::string_view name) const = 0;
    // Returns whether the action was performed.
    virtual bool performAction(std::string_view name) = 0;
};

} // namespace vumo::platform
