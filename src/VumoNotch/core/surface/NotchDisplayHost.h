#pragma once

#include "VumoNotch/core/surface/NotchModelHost.h"

#include <QPointer>

#include <cstdint>

namespace vumo::app {

class NotchPanel;
class NotchViewModel;
class NotchWindowController;

// The host the window controller gives one screen's notch model: the controller follows the drawn
// notch, the developer's switch may pin its hover, and commands, effects and sharing are the
// application's host's. Main thread only.
class NotchDisplayHost final : public NotchModelHost {
public:
    // The controller outlives the host; the model and panel may go first.
    NotchDisplayHost(NotchWindowController& controller, std::uint32_t displayID, NotchViewModel& model,
                     NotchPanel& panel);

    void sendMedia(const services::MediaCommand& command) override;
    void handleEffect(const kit::NotchEffect& effect) override;
    void drawnSizeMayHaveChanged() override;
    void pasteIntoTray() override;
    bool isHoverPinned() const override { return m_hoverPinned; }
    bool isSharingAvailable() const override;

    void pinHover() { m_hoverPinned = true; }

private:
    NotchWindowController& m_controller;
    std::uint32_t m_displayID;
    QPointer<NotchViewModel> m_model;
    QPointer<NotchPanel> m_panel;
    bool m_hoverPinned = false;
};

} // namespace vumo::app
