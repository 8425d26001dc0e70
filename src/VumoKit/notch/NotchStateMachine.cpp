/*
 * Decides how a notch reacts to each event. apply() records whether the pointer is over the notch,
 * asks transition() for the next state and at most one effect, adds a haptic when the drawer is
 * involved, and only then stores the state. transition() reads the current state, the guards and
 * the pointer flag; the one thing it changes itself is the state remembered across a drag.
 */
#include "VumoKit/notch/NotchStateMachine.h"

namespace vumo::kit {

std::vector<NotchEffect> NotchStateMachine::apply(const NotchEvent& event) {
    // Recorded even when the transition ignores the hover, because a later activityArrived reads
    // it.
    if (event.tag() == NotchEvent::Tag::hoverBegan || event.tag() == NotchEvent::Tag::hoverEnded) {
        m_pointerOver = event.tag() == NotchEvent::Tag::hoverBegan;
    }
    std::optional<Outcome> outcome = transition(event);
    if (!outcome) {
        return {};
    }
    std::vector<NotchEffect> effects;
    // The transition's own effect comes before the haptic: escape on an open drawer gives
    // requestKeyboardFocus(false), then haptic.
    if (outcome->effect) {
        effects.push_back(std::move(*outcome->effect));
    }
    // Opening or leaving the drawer is the only change that taps.
    if (!(outcome->next == m_state) && (outcome->next.isOpen() || m_state.isOpen())) {
        effects.push_back(NotchEffect::haptic());
    }
    // Stored last, since the haptic test compares the old state with the new one.
    m_state = std::move(outcome->next);
    return effects;
}

std::optional<NotchStateMachine::Outcome> NotchStateMachine::transition(const NotchEvent& event) {
    using S = NotchState::Tag;
    using E = NotchEvent::Tag;
    const NotchStateGuards& g = m_guards;
    const S s = m_state.tag();
    const bool onPill = s == S::activity || s == S::activityExpanded;

    const auto openDrawer = [](RudaTab tab) {
        return Outcome{NotchState::open(tab), NotchEffect::openRuda(tab)};
    };
    const auto closeGivingUpFocus = [] {
        return Outcome{NotchState::closed(), NotchEffect::requestKeyboardFocus(false)};
    };
    // Keeps the current state as the next one, so apply() sees no change and adds no haptic.
    const auto effectOnly = [this](NotchEffect effect) { return Outcome{m_state, std::move(effect)}; };

    switch (event.tag()) {
    case E::activityArrived:
        // An open drawer or a drag in progress is not interrupted by an arrival. A hidden notch is
        // not excluded, so an arrival brings it back as a pill.
        if (s == S::open || s == S::dropTarget) {
            return std::nullopt;
        }
        // A pointer resting on the notch hears of no new hover: a pill that arrives or is renewed
        // under it expands as one the pointer came to.
        if (m_pointerOver && (g.quickPeekEnabled || g.interactiveActivities)) {
            return Outcome{NotchState::activityExpanded(*event.payload()), std::nullopt};
        }
        return Outcome{NotchState::activity(*event.payload()), std::nullopt};

    case E::selectTab:
        if (s != S::open) {
            return std::nullopt;
        }
        return Outcome{NotchState::open(*event.tab()), std::nullopt};

    case E::hoverBegan:
        if (s == S::activity && (g.quickPeekEnabled || g.interactiveActivities)) {
            return Outcome{NotchState::activityExpanded(*m_state.payload()), std::nullopt};
        }
        // Either hover switch is enough to open, and typing blocks it only when both
        // lockWhileTyping and isTyping are set.
        if (s == S::closed && !(g.lockWhileTyping && g.isTyping) &&
            (g.alwaysOpenOnHover || g.expandOnHover)) {
            return openDrawer(RudaTab::ruda);
        }
        return std::nullopt;

    case E::hoverEnded:
        if (s == S::peek) {
            return Outcome{NotchState::closed(), std::nullopt};
        }
        if (s == S::activityExpanded) {
            return Outcome{NotchState::activity(*m_state.payload()), std::nullopt};
        }
        if (s == S::open && !g.preventCloseOnMouseLeave && !g.alwaysOpenOnHover) {
            return closeGivingUpFocus();
        }
        return std::nullopt;

    case E::click: {
        if (s == S::closed) {
            return openDrawer(RudaTab::ruda);
        }
        if (!onPill || !g.interactiveActivities) {
            return std::nullopt;
        }
        // payload() returns a temporary copy, so it is kept in a local that outlives the reference
        // to its interaction.
        const ActivityPayload payload = *m_state.payload();
        const auto& action = payload.interaction();
        if (!action) {
            return openDrawer(RudaTab::ruda);
        }
        // An OpenRuda interaction becomes a state change here; other interactions go to the owner
        // and leave the pill as it is.
        if (const auto* open = std::get_if<interaction::OpenRuda>(&*action)) {
            return openDrawer(open->tab);
        }
        return effectOnly(NotchEffect::performInteraction(*action));
    }

    case E::swipeDown:
        // Not tied to a switch, so a hidden notch can be swiped back even with swipeToToggleOpen
        // off.
        if (s == S::hidden) {
            return Outcome{NotchState::closed(), std::nullopt};
        }
        if ((s == S::activityExpanded || s == S::closed) && g.swipeToToggleOpen) {
            return openDrawer(RudaTab::ruda);
        }
        return std::nullopt;

    case E::swipeUp:
        if (onPill && g.swipeToDismissActivity) {
            return Outcome{NotchState::closed(), NotchEffect::dismissActivity()};
        }
        if (s == S::open) {
            return closeGivingUpFocus();
        }
        if (s == S::closed && g.swipeToToggleOpen) {
            return Outcome{NotchState::hidden(), std::nullopt};
        }
        return std::nullopt;

    case E::swipeLeft:
    case E::swipeRight: {
        // Left means next: it cycles forward or skips to the next track.
        const bool left = event.tag() == E::swipeLeft;
        const NotchEffect skip = left ? NotchEffect::mediaNext() : NotchEffect::mediaPrevious();
        if (onPill) {
            // Cycling wins over skipping; never both.
            if (g.swipeToCycleActivity) {
                return effectOnly(NotchEffect::cycleActivity(left));
            }
            if (g.swipeToSkipMedia) {
                return effectOnly(skip);
            }
            return std::nullopt;
        }
        if ((s == S::open || s == S::closed) && g.swipeToSkipMedia) {
            return effectOnly(skip);
        }
        return std::nullopt;
    }

    case E::dragEntered:
        if (!onPill && s != S::open && s != S::closed) {
            return std::nullopt;
        }
        // A second dragEntered is refused above because dropTarget is not among the accepted
        // states, so it cannot overwrite the remembered state.
        m_stateBeforeDrag = m_state;
        return Outcome{NotchState::dropTarget(), std::nullopt};

    case E::dragExited:
        if (s != S::dropTarget) {
            return std::nullopt;
        }
        {
            // An expanded pill returns with the same payload it had before the drag. The closed
            // fallback covers a machine constructed already in dropTarget.
            NotchState back = m_stateBeforeDrag.value_or(NotchState::closed());
            m_stateBeforeDrag.reset();
            return Outcome{std::move(back), std::nullopt};
        }

    case E::dropped:
        if (s != S::dropTarget) {
            return std::nullopt;
        }
        m_stateBeforeDrag.reset();
        return openDrawer(RudaTab::tray);

    case E::escape:
        if (s != S::open) {
            return std::nullopt;
        }
        return closeGivingUpFocus();

    case E::activityTimedOut:
        // demoMode keeps pills up, but a peek still closes.
        if (s == S::peek || (onPill && !g.demoMode)) {
            return Outcome{NotchState::closed(), std::nullopt};
        }
        return std::nullopt;

    case E::activityQueueDrained:
        return std::nullopt;

    case E::toggleHidden:
        // Showing again leads to closed, not to whatever was up before hiding.
        return Outcome{s == S::hidden ? NotchState::closed() : NotchState::hidden(), std::nullopt};

    case E::forceClose:
        // Accepted in every state, so a hidden notch becomes closed too; the haptic follows only
        // if the drawer was open.
        return closeGivingUpFocus();
    }
    return std::nullopt;
}

} // namespace vumo::kit
