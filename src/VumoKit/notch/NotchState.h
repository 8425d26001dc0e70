#pragma once

#include "VumoKit/activity/ActivityPayload.h"
#include "VumoKit/activity/RudaTab.h"

#include <optional>
#include <variant>

namespace vumo::kit {

// The presentation state of one screen's notch. Equal when the case and its payload or tab are equal.
class NotchState {
public:
    enum class Tag { peek, activity, activityExpanded, open, hidden, closed, dropTarget };

    static NotchState peek(ActivityPayload payload) { return {Tag::peek, std::move(payload)}; }
    static NotchState activity(ActivityPayload payload) { return {Tag::activity, std::move(payload)}; }
    static NotchState activityExpanded(ActivityPayload payload) {
        return {Tag::activityExpanded, std::move(payload)};
    }
    static NotchState open(RudaTab tab) { return {Tag::open, tab}; }
    static NotchState hidden() { return {Tag::hidden, std::monostate{}}; }
    static NotchState closed() { return {Tag::closed, std::monostate{}}; }
    static NotchState dropTarget() { return {Tag::dropTarget, std::monostate{}}; }

    Tag tag() const { return m_tag; }
    // The drawer's tab while open.
    std::optional<RudaTab> tab() const;

    bool isOpen() const { return m_tag == Tag::open; }
    bool isPresentingActivity() const;
    // The payload of a peek, pill or expanded pill.
    std::optional<ActivityPayload> payload() const;
    // The closed notch, or the resting pill of ambient now-playing media: where the buddy may hang.
    bool isResting() const;
    // The expanded now-playing pill.
    bool isMediaCard() const;

    friend bool operator==(const NotchState&, const NotchState&) = default;

private:
    using Value = std::variant<std::monostate, ActivityPayload, RudaTab>;
    NotchState(Tag tag, Value value) : m_tag(tag), m_value(std::move(value)) {}

    Tag m_tag;
    Value m_value;
};

} // namespace vumo::kit
