#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWindow>

#include <cstdint>
#include <vector>

namespace vumo::app {

// Escape on the X display for the notch windows that take it, without any of them taking the
// keyboard: while at least one holds it, Escape is grabbed on the root window (any lock keys), and
// each press comes to the window that took it last as a Qt key press, where the application's key
// handling sees it. The user's window keeps the focus and gets every other key. Does nothing when
// Qt does not run on X11. Main thread only; outlives the windows that hold it.
class X11EscapeKeyGrab final : public QAbstractNativeEventFilter {
public:
    X11EscapeKeyGrab() = default;
    ~X11EscapeKeyGrab() override;
    X11EscapeKeyGrab(const X11EscapeKeyGrab&) = delete;
    X11EscapeKeyGrab& operator=(const X11EscapeKeyGrab&) = delete;

    void hold(QWindow& window);
    // A window that does not hold it changes nothing.
    void release(QWindow& window);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void grab();
    void ungrab();

    std::vector<QPointer<QWindow>> m_holders;
    std::vector<std::uint8_t> m_keycodes; // grabbed while there are holders
};

} // namespace vumo::app
