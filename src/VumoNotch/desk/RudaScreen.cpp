/*
 * Assembles one screen's Desk around its model, with every part calling the same actions object.
 */
#include "VumoNotch/desk/RudaScreen.h"

#include "VumoNotch/desk/RudaPresenter.h"
#include "VumoNotch/desk/tray/TrayShelfPresenter.h"

namespace vumo::app {

RudaScreen RudaScreen::make(NotchViewModel& model, const RudaScreenEnvironment& environment) {
    RudaScreen screen;
    // Made first because the parts below keep using it by reference. It lives on the heap, so that
    // reference stays valid when the RudaScreen itself is moved.
    screen.actions = std::make_unique<RudaActions>(model, environment.actions);
    RudaActions& actions = *screen.actions;
    screen.presenter = std::make_unique<RudaPresenter>(
        model, actions, &environment.actions.hub,
        std::make_unique<RudaWidgets>(environment.widgetKinds, model, actions));
    screen.shelf = std::make_unique<TrayShelfPresenter>(model, actions, environment.trayShelf);
    if (environment.mediaCard) {
        screen.mediaCard = environment.mediaCard(model, actions);
    }
    return screen;
}

RudaScreen::RudaScreen() = default;
RudaScreen::RudaScreen(RudaScreen&&) noexcept = default;
RudaScreen::~RudaScreen() = default;

} // namespace vumo::app
