#pragma once

#include "VumoKit/support/Signal.h"
#include "VumoNotch/core/buddy/BuddyPanels.h"

#include <QObject>

#include <cstdint>

namespace vumo::kit {
class SettingsStore;
}

namespace vumo::app {

class BuddyDirector;
class BuddyPanelFactory;
class BuddyPanelWindow;
class MenuBarVisibility;
class NotchDragArming;
class NotchViewModel;
class NotchWindowController;

// The buddies under the notches the controller keeps: refreshed whenever the controller's table or a
// notch's drawn size changes, whenever the director reports a change and whenever a file drag is
// armed or disarmed, as they stay out of an armed drag's way. A display that goes takes its buddy
// along before its notch window goes. Main thread only.
class NotchBuddies final : public QObject {
    Q_OBJECT
public:
    // The buddies' windows come from `factory`; `menuBar` says which screens show their top bar.
    // Everything given must outlive the buddies. Places the buddies at once.
    NotchBuddies(NotchWindowController& controller, const NotchDragArming& arming,
                 const kit::SettingsStore& settings, BuddyPanelFactory& factory,
                 const MenuBarVisibility& menuBar, QObject* parent = nullptr);
    ~NotchBuddies() override;

    // Where the buddies' mood and sign come from, and a refresh on every change it reports; none
    // (the start) means idle, no sign. It must outlive the buddies or be replaced first.
    void setDirector(BuddyDirector* director);
    // Places, redraws, shows or hides the buddy of every display.
    void refresh();
    bool visible(const NotchViewModel& model) const;
    BuddyPanelWindow* window(std::uint32_t displayID) const;
    // Closed, or showing ambient now-playing media, on every display: the buddy may hold up a sign.
    bool everyNotchRests() const;

private:
    BuddyPanels::Inputs inputs() const;

    NotchWindowController& m_controller;
    const NotchDragArming& m_arming;
    BuddyPanels m_panels;
    BuddyDirector* m_director = nullptr;
    kit::Subscription m_directorWatch;
};

} // namespace vumo::app
