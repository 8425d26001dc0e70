#pragma once

#include "VumoPlatform/accessibility/AccessibilityApi.h"

namespace vumo::platform {

// Linux desktops have no menu-bar host that mirrors a phone's live activities: no such process
// runs, so there is no element to read and no observer to make. Trust is the same check the
// media-key tap uses, handed in by the composition root.
class LinuxAccessibilityApi final : public AccessibilityApi {
public:
    explicit LinuxAccessibilityApi(std::function<bool()> trustCheck) : m_trustCheck(std::move(trustCheck)) {}

    bool isProcessTrusted() const override { return m_trustCheck && m_trustCheck(); }
    std::optional<std::int32_t> processIdentifier(std::string_view) const override { return std::nullopt; }
    AccessibilityElementRef applicationElement(std::int32_t) override { return nullptr; }
    std::unique_ptr<AccessibilityObserver> makeObserver(std::int32_t, std::function<void()>) override {
        return nullptr;
    }

private:
    std::function<bool()> m_trustCheck;
};

} // namespace vumo::platform
