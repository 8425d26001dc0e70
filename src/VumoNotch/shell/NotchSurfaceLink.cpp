/*
 * Passes activities, playback state and mirrored frames to the view model of each display, and
 * routes the effects those models return. Outgoing calls share one loop over the controller's
 * displays, so screens get the same event in turn. Incoming effects enter through handleEffect(),
 * which changes the coordinator, sends a media command or performs a pill's interaction. After a
 * swipe or a dismissal the coordinator is asked again for its current activity, which keeps the
 * notches in line with it.
 */
#include "VumoNotch/shell/NotchSurfaceLink.h"

#include "VumoKit/support/Overloaded.h"
#include "VumoNotch/core/surface/NotchViewModel.h"
#include "VumoNotch/core/surface/NotchWindowController.h"
#include "VumoPlatform/runtime/MainThread.h"
#include "VumoPlatform/support/QtText.h"

#include <variant>

namespace vumo::app {

NotchSurfaceLink::NotchSurfaceLink(NotchWindowController& controller, kit::ActivityCoordinator& coordinator,
                                   PillActions& actions, services::NowPlayingSource* media, QObject* parent)
    : QObject(parent), m_controller(controller), m_coordinator(coordinator), m_actions(actions),
      m_media(media) {
    m_controller.setApplicationHost(this);
}

// Takes the link back out of the controller, which would otherwise keep a pointer to a destroyed
// host.
NotchSurfaceLink::~NotchSurfaceLink() {
    m_controller.setApplicationHost(nullptr);
}

// Relies on the controller having a model for each id it lists, as the result is dereferenced
// unchecked. With no displays nothing happens.
template <typename F>
void NotchSurfaceLink::forEachModel(F f) const {
    for (auto id : m_controller.displays()) {
        f(*m_controller.model(id));
    }
}

void NotchSurfaceLink::present(const kit::ActivityPayload& payload) {
    forEachModel([&](NotchViewModel& model) { model.send(kit::NotchEvent::activityArrived(payload)); });
}

void NotchSurfaceLink::activityTimedOut() {
    forEachModel([](NotchViewModel& model) { model.send(kit::NotchEvent::activityTimedOut()); });
}

// No current activity is told to the notches as a timeout, so both cases leave them matching the
// coordinator.
void NotchSurfaceLink::showCurrent() {
    if (const auto& current = m_coordinator.current()) {
        present(*current);
    } else {
        activityTimedOut();
    }
}

bool NotchSurfaceLink::isAnyDrawerOpen() const {
    for (auto id : m_controller.displays()) {
        if (m_controller.model(id)->state().isOpen()) {
            return true;
        }
    }
    return false;
}

void NotchSurfaceLink::cycleActivity(bool forward) {
    // A copy, not a reference: it has to keep the old value across cycle() for the comparison. If
    // the same activity is still current, nothing is presented again.
    const auto before = m_coordinator.current();
    m_coordinator.cycle(forward);
    if (m_coordinator.current() != before) {
        showCurrent();
    }
}

// Shows whatever the coordinator has next, or a timeout when nothing is left.
void NotchSurfaceLink::dismissActivity() {
    m_coordinator.dismissCurrent();
    showCurrent();
}

void NotchSurfaceLink::setNowPlayingEverywhere(const services::NowPlayingState& state) {
    forEachModel([&](NotchViewModel& model) { model.setNowPlaying(state); });
}

// Each model's frame table is copied, given the new frame and set back through the setter, so
// frames stored under other identifiers stay.
void NotchSurfaceLink::storeMirroredFrame(const std::string& identifier, const QImage& frame) {
    forEachModel([&](NotchViewModel& model) {
        auto frames = model.mirroredFrames();
        frames.insert(platform::toQString(identifier), frame);
        model.setMirroredFrames(frames);
    });
}

void NotchSurfaceLink::sendMedia(const services::MediaCommand& command) {
    // Without a source the command is dropped silently.
    if (m_media != nullptr) {
        m_media->send(command);
    }
}

void NotchSurfaceLink::handleEffect(const kit::NotchEffect& effect) {
    using Tag = kit::NotchEffect::Tag;
    switch (effect.tag()) {
    case Tag::cycleActivity:
        // An effect that carries no direction counts as forward.
        cycleActivity(effect.forward().value_or(true));
        break;
    case Tag::dismissActivity:
        dismissActivity();
        break;
    case Tag::performInteraction:
        // An effect without an interaction does nothing.
        if (auto interaction = effect.interaction()) {
            perform(*interaction);
        }
        break;
    case Tag::mediaNext:
        sendMedia(services::MediaCommand::next());
        break;
    case Tag::mediaPrevious:
        sendMedia(services::MediaCommand::previous());
        break;
    case Tag::openRuda:             // the state machine has already opened the drawer
    case Tag::requestKeyboardFocus: // the view model's own
    case Tag::haptic:               // the view model's own
        break;
    }
}

// The visitor needs a handler for each alternative of the variant, so a new kind of interaction
// does not compile until it is handled here. Opening a tab goes to the notches on all displays,
// not just the one clicked.
void NotchSurfaceLink::perform(const kit::ActivityInteraction& interaction) {
    std::visit(kit::Overloaded{
                   [this](const kit::interaction::OpenRuda& open) {
                       forEachModel(
                           [&](NotchViewModel& model) { model.send(kit::NotchEvent::selectTab(open.tab)); });
                   },
                   [this](const kit::interaction::OpenURL& open) { m_actions.openURL(open.url); },
                   // Nothing creates commands yet, and nothing runs them.
                   [](const kit::interaction::RunCommand&) {},
                   [this](const kit::interaction::PressMenuExtra& press) {
                       m_actions.pressMenuExtra(press.identifier);
                   },
               },
               interaction);
}

} // namespace vumo::app
