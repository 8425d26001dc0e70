#pragma once

#include "VumoNotch/core/buddy/BuddyPanelWindow.h"
#include "VumoNotch/core/buddy/BuddyRender.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vumo::kit {
class SettingsStore;
}

namespace vumo::app {

class BuddyDirector;
class BuddyPanelFactory;
class MenuBarVisibility;
class NotchPanelWindow;
class NotchViewModel;

// The buddy of every display: when it shows, where its window goes and what it draws. A display's
// window is made at the first refresh that sees it and kept, hidden or shown, until the display is
// removed. Main thread only.
class BuddyPanels {
public:
    // What every display's buddy depends on besides its own model.
    struct Inputs {
        const BuddyDirector* director = nullptr; // none: idle, no sign
        bool dragArmed = false;
    };

    // Everything given must outlive the panels.
    BuddyPanels(const kit::SettingsStore& settings, BuddyPanelFactory& factory,
                const MenuBarVisibility& menuBar);
    ~BuddyPanels();
    BuddyPanels(const BuddyPanels&) = delete;
    BuddyPanels& operator=(const BuddyPanels&) = delete;

    // Shows display `id`'s buddy just below `notch`, placed and drawn for `model`, or hides it.
    void refresh(std::uint32_t id, const NotchViewModel& model, const NotchPanelWindow& notch,
                 const Inputs& inputs);
    bool visible(const NotchViewModel& model, const Inputs& inputs) const;
    // Hides display `id`'s buddy and lets its window go.
    void remove(std::uint32_t id);

    BuddyPanelWindow* window(std::uint32_t id) const;

private:
    struct Buddy {
        std::uint32_t id;
        std::unique_ptr<BuddyPanelWindow> window;
        BuddyRender current; // what the window drew last
    };

    Buddy& buddy(std::uint32_t id);

    const kit::SettingsStore& m_settings;
    BuddyPanelFactory& m_factory;
    const MenuBarVisibility& m_menuBar;
    std::vector<Buddy> m_buddies;
};

} // namespace vumo::app
