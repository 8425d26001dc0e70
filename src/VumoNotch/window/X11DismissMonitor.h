#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>

namespace vumo::app {

class NotchWindowController;

// Gives the notch windows their two ways out on X11: a left or right mouse-down anywhere outside this
// application (XInput2 raw button events on the root window, which every client may watch) asks the
// controller to close the open notches the pointer is not over; Escape typed into a window of this
// application goes to the controller with that window when it is a notch, and is used up when the
// controller used it. Lives as long as the controller.
class X11DismissMonitor final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit X11DismissMonitor(NotchWindowController& controller, QObject* parent = nullptr);
    ~X11DismissMonitor() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mouseDown();

    NotchWindowController& controller;
    std::uint8_t inputOpcode = 0; // 0: no XInput2 on this display
};

} // namespace vumo::app
