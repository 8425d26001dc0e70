#pragma once

#include "VumoPlatform/input/DragMonitor.h"

#include <QObject>

#include <cstdint>

class QSocketNotifier;
struct xcb_connection_t;

namespace vumo::platform {

// XInput 2 raw motion and raw left-button presses and releases on a connection of its own to the X
// server, so nothing is grabbed. Raw events carry no position and no button state: the pointer is
// read when the motion arrives, and the left button is followed from its presses and releases.
// Events over this application's own windows are left out.
class XInputDragMonitor final : public QObject, public DragMonitor {
public:
    explicit XInputDragMonitor(QObject* parent = nullptr);
    ~XInputDragMonitor() override;

    bool watchDrags(std::function<void(kit::Point pointer)> onDrag) override;
    bool watchMouseUps(std::function<void()> onMouseUp) override;
    void stop() override;

private:
    bool connectOnce();
    void readEvents();

    xcb_connection_t* m_connection = nullptr;
    std::uint8_t m_inputOpcode = 0;
    QSocketNotifier* m_notifier = nullptr; // a child; stop() may run inside its own signal
    bool m_leftDown = false;
    std::function<void(kit::Point)> m_onDrag;
    std::function<void()> m_onMouseUp;
};

} // namespace vumo::platform
