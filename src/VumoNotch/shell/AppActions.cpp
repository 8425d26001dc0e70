#include "VumoNotch/shell/AppActions.h"

#include "VumoNotch/bridge/ActivityBridge.h"
#include "VumoNotch/core/surface/NotchWindowController.h"
#include "VumoServices/idle/IdleService.h"

namespace vumo::app {

AppActions::AppActions(NotchWindowController& controller, ActivityBridge& bridge,
                       const services::IdleService& idle, std::function<void()> quit)
    : m_controller(controller), m_bridge(bridge), m_idle(idle), m_quit(std::move(quit)) {}

void AppActions::toggleRuda() {
    NotchViewModel* model = m_controller.activeModel();
    if (model == nullptr) {
        return;
    }
    model->send(model->state().isOpen() ? kit::NotchEvent::forceClose() : kit::NotchEvent::click());
}

void AppActions::toggleKeepAwake() {
    m_bridge.toggleKeepAwake();
}

void AppActions::quit() {
    if (m_quit) {
        m_quit();
    }
}

NotchMenu AppActions::notchContextMenu() {
    const NotchViewModel* model = m_controller.activeModel();
    const bool deskOpen = model != nullptr && model->state().isOpen();
    const bool keepingAwake = m_idle.isKeepingAwake();

    NotchMenu menu;
    menu.push_back(NotchMenuEntry::item(deskOpen ? "Close Desk" : "Open Desk", [this] { toggleRuda(); }));
    NotchMenuEntry keepAwake =
        NotchMenuEntry::item(keepingAwake ? "Allow Sleep" : "Keep Awake", [this] { toggleKeepAwake(); });
    keepAwake.checked = keepingAwake;
    menu.push_back(std::move(keepAwake));
    menu.push_back(NotchMenuEntry::makeSeparator());
    NotchMenuEntry quitEntry = NotchMenuEntry::item("Quit VumoNotch", [this] { quit(); });
    quitEntry.shortcut = "Ctrl+Q";
    menu.push_back(std::move(quitEntry));
    return menu;
}

} // namespace vumo::app
