/*
 * Forwards one notch model's requests, either to the application's host, which is asked of the
 * controller anew on each call, or to the controller itself along with this screen's display ID,
 * model or panel.
 */
#include "VumoNotch/core/surface/NotchDisplayHost.h"

#include "VumoNotch/core/surface/NotchPanel.h"
#include "VumoNotch/core/surface/NotchViewModel.h"
#include "VumoNotch/core/surface/NotchWindowController.h"

namespace vumo::app {

NotchDisplayHost::NotchDisplayHost(NotchWindowController& controller, std::uint32_t displayID,
                                   NotchViewModel& model, NotchPanel& panel)
    : m_controller(controller), m_displayID(displayID), m_model(&model), m_panel(&panel) {}

void NotchDisplayHost::sendMedia(const services::MediaCommand& command) {
    if (NotchApplicationHost* host = m_controller.applicationHost()) {
        host->sendMedia(command);
    }
}

void NotchDisplayHost::handleEffect(const kit::NotchEffect& effect) {
    if (NotchApplicationHost* host = m_controller.applicationHost()) {
        host->handleEffect(effect);
    }
}

void NotchDisplayHost::drawnSizeMayHaveChanged() {
    // Both are guarded pointers that turn null once the model or panel is destroyed, so a late
    // call does nothing.
    if (m_model && m_panel) {
        m_controller.followDrawnSize(m_displayID, *m_model, *m_panel);
    }
}

void NotchDisplayHost::pasteIntoTray() {
    if (m_model) {
        m_controller.pasteIntoTray(*m_model);
    }
}

bool NotchDisplayHost::isSharingAvailable() const {
    const NotchApplicationHost* host = m_controller.applicationHost();
    // Without an application host the answer is no, just as commands and effects are then dropped.
    return host != nullptr && host->isSharingAvailable();
}

} // namespace vumo::app
