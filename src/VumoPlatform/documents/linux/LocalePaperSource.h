#pragma once

#include "VumoPlatform/documents/PaperSource.h"

namespace vumo::platform {

// The paper of the user's LC_PAPER locale, read from the environment at each call.
class LocalePaperSource final : public PaperSource {
public:
    std::optional<QSizeF> paperSize() const override;
};

} // namespace vumo::platform
