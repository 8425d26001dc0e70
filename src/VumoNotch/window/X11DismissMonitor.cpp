/*
 * Turns raw mouse presses and the Escape key into calls on the notch controller. The constructor
 * asks the X server for raw button presses on each root window and keeps the extension's opcode,
 * by which the native filter recognises them. A left or right press then goes through the event
 * loop to mouseDown(), which looks at what lies under the pointer. Escape takes a separate path,
 * through the ordinary Qt event filter.
 */
#include "VumoNotch/window/X11DismissMonitor.h"

#include "VumoNotch/core/surface/NotchWindowController.h"
#include "VumoNotch/window/X11BackdropWindow.h"
#include "VumoNotch/window/X11NotchWindow.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace vumo::app {

X11DismissMonitor::X11DismissMonitor(NotchWindowController& controller, QObject* parent)
    : QObject(parent), controller(controller) {
    // Installed ahead of the early returns, so Escape works even where XInput2 is missing.
    qGuiApp->installEventFilter(this);
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 != nullptr ? x11->connection() : nullptr;
    if (c == nullptr) {
        return;
    }
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_input_id);
    if (extension == nullptr || !extension->present) {
        return;
    }
    inputOpcode = extension->major_opcode;
    // The request reads the mask bits directly behind the header, so the two must be adjacent; the
    // 1 in the header is the mask's length in 32-bit words.
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS};
    for (auto roots = xcb_setup_roots_iterator(xcb_get_setup(c)); roots.rem; xcb_screen_next(&roots)) {
        xcb_input_xi_select_events(c, roots.data->root, 1, &mask.head);
    }
    xcb_flush(c);
    qGuiApp->installNativeEventFilter(this);
}

X11DismissMonitor::~X11DismissMonitor() {
    // Does nothing if the constructor returned before installing it.
    qGuiApp->removeNativeEventFilter(this);
    qGuiApp->removeEventFilter(this);
}

bool X11DismissMonitor::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (inputOpcode == 0 || eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events sent by another client, so it is masked off before comparing.
    if ((event->response_type & 0x7F) != XCB_GE_GENERIC) {
        return false;
    }
    const auto* generic = static_cast<const xcb_ge_generic_event_t*>(message);
    // Event numbers are unique only within one extension, so the opcode has to match as well.
    if (generic->extension != inputOpcode || generic->event_type != XCB_INPUT_RAW_BUTTON_PRESS) {
        return false;
    }
    const auto* press = static_cast<const xcb_input_raw_button_press_event_t*>(message);
    // Buttons 1 and 3 are left and right; the middle button and the wheel, whose steps arrive as
    // buttons 4 and up, close nothing.
    if (press->detail == 1 || press->detail == 3) {
        // Out of the native event path, so that the controller may resize windows.
        QTimer::singleShot(0, this, &X11DismissMonitor::mouseDown);
    }
    return false;
}

void X11DismissMonitor::mouseDown() {
    // Raw events report every client's clicks; those in this application's own windows other than
    // the notch's are not outside it. A notch the pointer is over is left open by the controller.
    const QWindow* under = QGuiApplication::topLevelAt(QCursor::pos());
    // Null means that no window of this application is there, so the click counts as outside.
    if (under != nullptr && qobject_cast<const X11NotchWindow*>(under) == nullptr &&
        qobject_cast<const X11BackdropWindow*>(under) == nullptr) {
        return;
    }
    controller.handleOutsideClick();
}

bool X11DismissMonitor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) {
        return false;
    }
    auto* window = qobject_cast<QWindow*>(watched);
    if (window == nullptr) {
        return false; // the same key on its way to an item of the window
    }
    // The cast gives null for a window that is not a notch. The controller's answer decides
    // whether the key stops here.
    return controller.handleEscape(qobject_cast<const X11NotchWindow*>(window));
}

} // namespace vumo::app
