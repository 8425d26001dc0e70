#pragma once

#include "VumoPlatform/documents/PaperSource.h"

#include <atomic>

namespace vumo::platform {

// The paper the test sets; counts how often it was asked.
class FakePaperSource final : public PaperSource {
public:
    std::optional<QSizeF> paper;

    int asked() const { return m_asked; }

    std::optional<QSizeF> paperSize() const override {
        ++m_asked;
        return paper;
    }

private:
    mutable std::atomic<int> m_asked = 0;
};

} // namespace vumo::platform
