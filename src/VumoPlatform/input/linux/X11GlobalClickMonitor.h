#pragma once

#include "VumoPlatform/input/GlobalClickMonitor.h"

#include <QObject>

#include <cstdint>

class QSocketNotifier;
struct xcb_connection_t;

namespace vumo::platform {

// XInput 2 raw button presses on a connection of its own to the X server, so nothing is grabbed
// and every application keeps its clicks. Raw events also report this application's own clicks;
// those that land on one of its windows are left out, unless that window lets clicks through.
class X11GlobalClickMonitor final : public QObject, public GlobalClickMonitor {
public:
    explicit X11GlobalClickMonitor(QObject* parent = nullptr);
    ~X11GlobalClickMonitor() override;

    bool start(std::function<void()> onMouseDown) override;
    void stop() override;

private:
    void readEvents();
    static bool landsOnOwnWindow();

    xcb_connection_t* connection = nullptr;
    std::uint8_t inputOpcode = 0;
    QSocketNotifier* notifier = nullptr; // a child; stop() may run inside its own signal
    std::function<void()> handler;
};

} // namespace vumo::platform
