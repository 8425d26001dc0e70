/*
 * Keeps one buddy window per id and brings it up to date on each refresh(). The first refresh for
 * an id makes the window; later ones hide it or set its frame, drawing and stacking before showing
 * it. The last drawing is remembered beside the window, so an unchanged one is not drawn again.
 * remove() hides and drops the window.
 */
#include "VumoNotch/core/buddy/BuddyPanels.h"

#include "VumoKit/buddy/NotchBuddyLayout.h"
#include "VumoKit/settings/SettingsStore.h"
#include "VumoNotch/core/buddy/BuddyDirector.h"
#include "VumoNotch/core/buddy/BuddyPanelFactory.h"
#include "VumoNotch/core/buddy/MenuBarVisibility.h"
#include "VumoNotch/core/surface/NotchPanel.h"
#include "VumoNotch/core/surface/NotchViewModel.h"

#include <algorithm>

namespace vumo::app {

BuddyPanels::BuddyPanels(const kit::SettingsStore& settings, BuddyPanelFactory& factory,
                         const MenuBarVisibility& menuBar)
    : m_settings(settings), m_factory(factory), m_menuBar(menuBar) {}

BuddyPanels::~BuddyPanels() = default;

void BuddyPanels::refresh(std::uint32_t id, const NotchViewModel& model, const NotchPanelWindow& notch,
                          const Inputs& inputs) {
    // Fetched before the visibility test, so even a buddy that stays hidden gets its window.
    Buddy& b = buddy(id);
    if (!visible(model, inputs)) {
        b.window->orderOut();
        return;
    }
    const services::NotchGeometry& geometry = model.geometry();
    const kit::NotchBuddySide side = m_settings.buddySide();
    std::optional<kit::BuddyNudge> nudge;
    kit::BuddyMood mood = kit::BuddyMood::idle;
    // Without a director the buddy is idle and holds no sign.
    if (inputs.director) {
        mood = inputs.director->mood();
        nudge = inputs.director->nudge();
    }
    // The frame depends on whether a sign is held, so it is computed before `nudge` is moved into
    // the drawing.
    const kit::Rect frame =
        kit::NotchBuddyLayout::frame(geometry.notchRect(), geometry.screenFrame, side, nudge.has_value());
    b.window->setFrame(frame);
    BuddyRender render{m_settings.buddyCharacter(),
                       m_settings.buddyEmoji(),
                       mood,
                       std::move(nudge),
                       model.isHovering(),
                       kit::NotchBuddyLayout::anchorX(frame, geometry.notchRect(), side)};
    // This comparison holds from the first refresh, because buddy() has already drawn the starting
    // value of `current`.
    if (render != b.current) {
        b.current = std::move(render);
        b.window->render(b.current);
    }
    // The level takes effect at the next orderFront(), so it must be set first.
    b.window->setLevelBelow(notch);
    b.window->orderFront();
}

bool BuddyPanels::visible(const NotchViewModel& model, const Inputs& inputs) const {
    // A reminder's sign shows even a buddy the user switched off.
    const bool holdsSign = inputs.director && inputs.director->nudge().has_value();
    // A sign overrides only the user's setting. The notch must still be at rest, no drag armed and
    // the menu bar showing on that screen.
    return (m_settings.buddyEnabled() || holdsSign) && model.state().isResting() && !inputs.dragArmed &&
           m_menuBar.menuBarShows(model.geometry().screenFrame);
}

void BuddyPanels::remove(std::uint32_t id) {
    std::erase_if(m_buddies, [id](Buddy& b) {
        if (b.id != id) {
            return false;
        }
        // Hidden while the window still exists, since erasing the entry destroys it. An unknown id
        // changes nothing.
        b.window->orderOut();
        return true;
    });
}

BuddyPanelWindow* BuddyPanels::window(std::uint32_t id) const {
    const auto found =
        std::find_if(m_buddies.begin(), m_buddies.end(), [id](const Buddy& b) { return b.id == id; });
    // Unlike buddy(), this lookup never makes a window; an unknown id gives null.
    return found == m_buddies.end() ? nullptr : found->window.get();
}

BuddyPanels::Buddy& BuddyPanels::buddy(std::uint32_t id) {
    const auto found =
        std::find_if(m_buddies.begin(), m_buddies.end(), [id](const Buddy& b) { return b.id == id; });
    if (found != m_buddies.end()) {
        return *found;
    }
    // A new window holds the starting drawing before anything else is asked of it.
    Buddy& made = m_buddies.emplace_back(Buddy{id, m_factory.makeBuddyWindow(), BuddyRender{}});
    made.window->render(made.current);
    return made;
}

} // namespace vumo::app
