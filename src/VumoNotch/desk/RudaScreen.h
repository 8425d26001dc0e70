#pragma once

#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/RudaWidgets.h"
#include "VumoNotch/desk/tray/TrayShelfEnvironment.h"

#include <QObject>

#include <memory>

namespace vumo::app {

class NotchViewModel;
class RudaPresenter;
class TrayShelfPresenter;

// What every screen's Desk is made with; each part outlives every notch.
struct RudaScreenEnvironment {
    RudaActionsEnvironment actions;
    // The widgets the Desk can show; none: its cells stay empty.
    RudaWidgetKinds widgetKinds;
    // The Tray shelf's parts; without a hub the Tray tab stays empty.
    TrayShelfEnvironment trayShelf;
    // The expanded now-playing card; none: that state shows the bare outline.
    PresenterMaker mediaCard;
};

// One screen's Desk: the drawer's presenter with its widgets, the Tray shelf, the expanded
// now-playing card, and the actions all of them call.
struct RudaScreen {
    // Made for the screen's model, which must outlive it.
    static RudaScreen make(NotchViewModel& model, const RudaScreenEnvironment& environment);

    RudaScreen();
    RudaScreen(RudaScreen&&) noexcept;
    // Assigning would drop the old actions before the old presenters that call them.
    RudaScreen& operator=(RudaScreen&&) = delete;
    ~RudaScreen();

    // Declared first, so it goes after every presenter that calls it.
    std::unique_ptr<RudaActions> actions;
    std::unique_ptr<RudaPresenter> presenter;
    std::unique_ptr<TrayShelfPresenter> shelf;
    std::unique_ptr<QObject> mediaCard;
};

} // namespace vumo::app
