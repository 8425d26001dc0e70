#pragma once

#include "VumoKit/activity/ActivityInteraction.h"
#include "VumoKit/activity/RudaTab.h"

#include <optional>
#include <variant>

namespace vumo::kit {

// A side effect the state machine's owner carries out after apply() returns. Equal when the case and
// its value are equal.
class NotchEffect {
public:
    enum class Tag {
        cycleActivity,
        openRuda,
        requestKeyboardFocus,
        performInteraction,
        mediaNext,
        mediaPrevious,
        dismissActivity,
        haptic,
    };

    // The coordinator cycles its queue forward or backward.
    static NotchEffect cycleActivity(bool forward) { return {Tag::cycleActivity, forward}; }
    // Informational: the new open state already opens the drawer.
    static NotchEffect openRuda(RudaTab tab) { return {Tag::openRuda, tab}; }
    // The panel takes (true) or gives up (false) keyboard focus.
    static NotchEffect requestKeyboardFocus(bool focus) { return {Tag::requestKeyboardFocus, focus}; }
    static NotchEffect performInteraction(ActivityInteraction interaction) {
        return {Tag::performInteraction, std::move(interaction)};
    }
    static NotchEffect mediaNext() { return Tag::mediaNext; }
    static NotchEffect mediaPrevious() { return Tag::mediaPrevious; }
    static NotchEffect dismissActivity() { return Tag::dismissActivity; }
    // One tap, only when haptic feedback is switched on.
    static NotchEffect haptic() { return Tag::haptic; }

    Tag tag() const { return m_tag; }
    // For cycleActivity: true for forward.
    std::optional<bool> forward() const { return flagFor(Tag::cycleActivity); }
    // For requestKeyboardFocus.
    std::optional<bool> keyboardFocus() const { return flagFor(Tag::requestKeyboardFocus); }
    std::optional<RudaTab> tab() const;
    std::optional<ActivityInteraction> interaction() const;

    friend bool operator==(const NotchEffect&, const NotchEffect&) = default;

private:
    using Value = std::variant<std::monostate, bool, RudaTab, ActivityInteraction>;
    NotchEffect(Tag tag, Value value = std::monostate{}) : m_tag(tag), m_value(std::move(value)) {}
    std::optional<bool> flagFor(Tag tag) const;

    Tag m_tag;
    Value m_value;
};

} // namespace vumo::kit
