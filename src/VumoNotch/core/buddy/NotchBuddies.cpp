/*
 * Keeps the buddy windows in step with the notch windows. Changes to the displays, the drawn
 * sizes, the armed drag or the director all end in the same refresh, which hands each of the
 * controller's surfaces to m_panels with the current inputs. Only a display's removal takes
 * another path, straight to m_panels.
 */
#include "VumoNotch/core/buddy/NotchBuddies.h"

#include "VumoNotch/core/buddy/BuddyDirector.h"
#include "VumoNotch/core/surface/NotchDragArming.h"
#include "VumoNotch/core/surface/NotchPanel.h"
#include "VumoNotch/core/surface/NotchViewModel.h"
#include "VumoNotch/core/surface/NotchWindowController.h"

#include <QPointer>

#include <algorithm>

namespace vumo::app {

NotchBuddies::NotchBuddies(NotchWindowController& controller, const NotchDragArming& arming,
                           const kit::SettingsStore& settings, BuddyPanelFactory& factory,
                           const MenuBarVisibility& menuBar, QObject* parent)
    : QObject(parent), m_controller(controller), m_arming(arming), m_panels(settings, factory, menuBar) {
    // A buddy window is stacked below its notch window, so it goes first.
    connect(&controller, &NotchWindowController::aboutToRemoveDisplay, this,
            [this](std::uint32_t displayID) { m_panels.remove(displayID); });
    connect(&controller, &NotchWindowController::displaysChanged, this, &NotchBuddies::refresh);
    connect(&controller, &NotchWindowController::drawnSizeChanged, this, &NotchBuddies::refresh);
    // The buddies stay out of an armed drag's way and come back after it.
    connect(&arming, &NotchDragArming::dragArmedChanged, this, &NotchBuddies::refresh);
    // The connections report later changes only; displays the controller already has need this
    // first pass.
    refresh();
}

NotchBuddies::~NotchBuddies() = default;

void NotchBuddies::setDirector(BuddyDirector* director) {
    // The watch on the previous director ends before m_director changes.
    m_directorWatch.reset();
    m_director = director;
    if (director) {
        // The QPointer turns null once this object is destroyed, so a report that still arrives
        // does nothing.
        m_directorWatch = director->observeChange([guard = QPointer<NotchBuddies>(this)] {
            if (guard) {
                guard->refresh();
            }
        });
    }
    // Needed without a director too, so that the former one's mood and sign leave the windows.
    refresh();
}

void NotchBuddies::refresh() {
    for (const NotchSurfaces::Surface& surface : m_controller.surfaces()) {
        m_panels.refresh(surface.displayID, surface.model, surface.panel.window(), inputs());
    }
}

bool NotchBuddies::visible(const NotchViewModel& model) const {
    return m_panels.visible(model, inputs());
}

BuddyPanelWindow* NotchBuddies::window(std::uint32_t displayID) const {
    return m_panels.window(displayID);
}

// True when there are no displays, as all_of is for an empty range.
bool NotchBuddies::everyNotchRests() const {
    const std::vector<NotchSurfaces::Surface> surfaces = m_controller.surfaces();
    return std::all_of(surfaces.begin(), surfaces.end(), [](const NotchSurfaces::Surface& surface) {
        return surface.model.state().isResting();
    });
}

// Built afresh on each call, so visible and refresh judge by the same present state.
BuddyPanels::Inputs NotchBuddies::inputs() const {
    return {m_director, m_arming.dragArmed()};
}

} // namespace vumo::app
