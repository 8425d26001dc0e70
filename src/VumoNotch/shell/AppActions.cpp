#include "VumoNotch/shell/AppActions.h"

#include "VumoNotch/bridge/ActivityBridge.h"
#include "VumoNotch/core/surface/NotchWindowController.h"

namespace vumo::app {

AppActions::AppActions(NotchWindowController& controller, ActivityBridge& bridge, std::function<void()> quit)
    : controller(controller), bridge(bridge), quitApplication(std::move(quit)) {}

void AppActions::toggleRuda() {
    NotchViewModel* model = controller.activeModel();
    if (model == nullptr) {
        return;
    }
    model->send(model->state().isOpen() ? kit::NotchEvent::forceClose() : kit::NotchEvent::click());
}

void AppActions::toggleKeepAwake() {
    bridge.toggleKeepAwake();
}

void AppActions::quit() {
    if (quitApplication) {
        quitApplication();
    }
}

NotchMenu AppActions::notchContextMenu() {
    const NotchViewModel* model = controller.activeModel();
    const bool deskOpen = model != nullptr && model->state().isOpen();
    const bool keepingAwake = bridge.idle().isKeepingAwake();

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
