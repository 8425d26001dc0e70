#pragma once

#include "VumoPlatform/accessibility/AccessibilityApi.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vumo::platform {

// An element whose attributes the test sets; records the actions performed on it.
class FakeAccessibilityElement final : public AccessibilityElement {
public:
    std::optional<AccessibilityValue> attribute(std::string_view name) const override;
    bool performAction(std::string_view name) override;

    void set(const std::string& name, AccessibilityValue value) { attributes[name] = std::move(value); }
    void remove(const std::string& name) { attributes.erase(name); }

    std::map<std::string, AccessibilityValue> attributes; // a missing name fails to read
    std::vector<std::string> performedActions;
};

class FakeAccessibilityObserver;

// Applications, their elements and observers as the test arranges them.
class FakeAccessibilityApi final : public AccessibilityApi {
public:
    ~FakeAccessibilityApi() override;

    bool isProcessTrusted() const override { return trusted; }
    std::optional<std::int32_t> processIdentifier(std::string_view bundleID) const override;
    AccessibilityElementRef applicationElement(std::int32_t pid) override;
    std::unique_ptr<AccessibilityObserver> makeObserver(std::int32_t pid,
                                                        std::function<void()> onNotification) override;

    // Sends a notification through every live observer of `pid`.
    void notify(std::int32_t pid);
    // (pid, element, notification name) of every registration made by live observers.
    std::vector<std::tuple<std::int32_t, AccessibilityElementRef, std::string>> registrations() const;
    std::size_t liveObserverCount() const { return m_observers.size(); }

    bool trusted = true;
    bool observerCreationFails = false;
    std::vector<std::pair<std::string, std::int32_t>> runningApplications; // (bundle identifier, pid)
    std::map<std::int32_t, std::shared_ptr<FakeAccessibilityElement>> applicationElements;
    int observersMade = 0;
    mutable int applicationElementReads = 0;

private:
    friend class FakeAccessibilityObserver;
    std::vector<FakeAccessibilityObserver*> m_observers;
};

class FakeAccessibilityObserver final : public AccessibilityObserver {
public:
    FakeAccessibilityObserver(FakeAccessibilityApi& api, std::int32_t pid, std::function<void()> callback);
    ~FakeAccessibilityObserver() override;
    bool addNotification(const AccessibilityElementRef& element, std::string_view name) override;

    FakeAccessibilityApi* api;
    std::int32_t pid;
    std::function<void()> callback;
    std::vector<std::pair<AccessibilityElementRef, std::string>> registrations;
};

} // namespace vumo::platform
