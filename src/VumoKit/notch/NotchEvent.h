#pragma once

#include "VumoKit/activity/ActivityPayload.h"
#include "VumoKit/activity/RudaTab.h"

#include <optional>
#include <variant>

namespace vumo::kit {

// An input to the notch state machine. Equal when the case and its payload or tab are equal.
class NotchEvent {
public:
    enum class Tag {
        activityArrived,
        selectTab,
        hoverBegan,
        hoverEnded,
        click,
        swipeDown,
        swipeUp,
        swipeLeft,
        swipeRight,
        dragEntered,
        dragExited,
        dropped,
        escape,
        activityTimedOut,
        activityQueueDrained,
        toggleHidden,
        forceClose,
    };

    // The coordinator presents a payload.
    static NotchEvent activityArrived(ActivityPayload payload) {
        return {Tag::activityArrived, std::move(payload)};
    }
    static NotchEvent selectTab(RudaTab tab) { return {Tag::selectTab, tab}; }
    static NotchEvent hoverBegan() { return Tag::hoverBegan; }
    static NotchEvent hoverEnded() { return Tag::hoverEnded; }
    static NotchEvent click() { return Tag::click; }
    static NotchEvent swipeDown() { return Tag::swipeDown; }
    static NotchEvent swipeUp() { return Tag::swipeUp; }
    static NotchEvent swipeLeft() { return Tag::swipeLeft; }
    static NotchEvent swipeRight() { return Tag::swipeRight; }
    static NotchEvent dragEntered() { return Tag::dragEntered; }
    static NotchEvent dragExited() { return Tag::dragExited; }
    static NotchEvent dropped() { return Tag::dropped; }
    static NotchEvent escape() { return Tag::escape; }
    // The shown activity ended and the coordinator has nothing to show.
    static NotchEvent activityTimedOut() { return Tag::activityTimedOut; }
    static NotchEvent activityQueueDrained() { return Tag::activityQueueDrained; }
    static NotchEvent toggleHidden() { return Tag::toggleHidden; }
    // Close whatever is showing, as a click outside the open drawer does.
    static NotchEvent forceClose() { return Tag::forceClose; }

    Tag tag() const { return m_tag; }
    std::optional<ActivityPayload> payload() const;
    std::optional<RudaTab> tab() const;

    friend bool operator==(const NotchEvent&, const NotchEvent&) = default;

private:
    using Value = std::variant<std::monostate, ActivityPayload, RudaTab>;
    NotchEvent(Tag tag, Value value = std::monostate{}) : m_tag(tag), m_value(std::move(value)) {}

    Tag m_tag;
    Value m_value;
};

} // namespace vumo::kit
