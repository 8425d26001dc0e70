#pragma once

#include "VumoPlatform/workspace/FrontmostApplication.h"

namespace vumo::platform {

class FakeFrontmostApplication final : public FrontmostApplication {
public:
    std::optional<QString> id;

    std::optional<QString> applicationId() const override { return id; }
};

} // namespace vumo::platform
