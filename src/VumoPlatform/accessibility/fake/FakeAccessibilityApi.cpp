/*
 * Answers accessibility calls from plain containers that a test fills, and records what was asked
 * of it. An observer enters the facility's list when constructed and leaves it when destroyed, so
 * notify() and registrations() walk just the live ones. The two sides hold plain pointers to each
 * other, and whichever goes first cuts the link.
 */
#include "VumoPlatform/accessibility/fake/FakeAccessibilityApi.h"

#include <algorithm>

namespace vumo::platform {

std::optional<AccessibilityValue> FakeAccessibilityElement::attribute(std::string_view name) const {
    auto it = attributes.find(std::string(name));
    if (it == attributes.end()) {
        return std::nullopt;
    }
    return it->second;
}

bool FakeAccessibilityElement::performAction(std::string_view name) {
    performedActions.emplace_back(name);
    return true;
}

// Observers belong to whoever made them and may outlive the facility; the cleared pointer tells
// their destructors to leave its list alone.
FakeAccessibilityApi::~FakeAccessibilityApi() {
    for (auto* observer : m_observers) {
        observer->api = nullptr;
    }
}

// The list is searched in order, so with a bundle entered twice the first pid wins.
std::optional<std::int32_t> FakeAccessibilityApi::processIdentifier(std::string_view bundleID) const {
    for (const auto& [bundle, pid] : runningApplications) {
        if (bundle == bundleID) {
            return pid;
        }
    }
    return std::nullopt;
}

AccessibilityElementRef FakeAccessibilityApi::applicationElement(std::int32_t pid) {
    // Counted before the lookup, so reads for an unknown pid count too.
    ++applicationElementReads;
    auto it = applicationElements.find(pid);
    return it == applicationElements.end() ? nullptr : it->second;
}

std::unique_ptr<AccessibilityObserver>
FakeAccessibilityApi::makeObserver(std::int32_t pid, std::function<void()> onNotification) {
    if (observerCreationFails) {
        return nullptr;
    }
    ++observersMade;
    return std::make_unique<FakeAccessibilityObserver>(*this, pid, std::move(onNotification));
}

void FakeAccessibilityApi::notify(std::int32_t pid) {
    // A callback may make another observer, which grows the list; looping over a copy keeps the
    // iteration valid and leaves the newcomer out of this round.
    auto observers = m_observers;
    for (auto* observer : observers) {
        if (observer->pid == pid && observer->callback) {
            observer->callback();
        }
    }
}

std::vector<std::tuple<std::int32_t, AccessibilityElementRef, std::string>>
FakeAccessibilityApi::registrations() const {
    std::vector<std::tuple<std::int32_t, AccessibilityElementRef, std::string>> out;
    for (const auto* observer : m_observers) {
        for (const auto& [element, name] : observer->registrations) {
            out.emplace_back(observer->pid, element, name);
        }
    }
    return out;
}

FakeAccessibilityObserver::FakeAccessibilityObserver(FakeAccessibilityApi& owner, std::int32_t processID,
                                                     std::function<void()> cb)
    : api(&owner), pid(processID), callback(std::move(cb)) {
    api->m_observers.push_back(this);
}

FakeAccessibilityObserver::~FakeAccessibilityObserver() {
    if (api) {
        std::erase(api->m_observers, this);
    }
}

bool FakeAccessibilityObserver::addNotification(const AccessibilityElementRef& element,
                                                std::string_view name) {
    // Repeated registrations are kept as separate entries.
    registrations.emplace_back(element, std::string(name));
    return true;
}

} // namespace vumo::platform
