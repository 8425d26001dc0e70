/*
 * Shapes, stacks, maps and focuses the notch's windows by sending X requests on the connection Qt
 * already holds. The entry points look that connection up on each call and give up quietly without
 * one. Some requests are sent one way and flushed at once; others wait for the server's reply or
 * error, because the next step depends on it. Restacking can also go as a message to the root
 * window, where a window manager picks it up. The two compositing calls share one selection watch,
 * made on first use and kept for the life of the process.
 */
#include "VumoNotch/window/X11WindowTraits.h"

#include "VumoNotch/support/Logging.h"
#include "VumoNotch/views/HelpTipWindow.h"
#include "VumoPlatform/support/Xcb.h"
#include "VumoPlatform/support/XcbSelectionWatch.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace vumo::app {

namespace {

// Null before the application object exists and on any platform plugin other than X11; callers
// test for it before sending anything.
xcb_connection_t* connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

using platform::xcb::atom;
using platform::xcb::Reply;

// Scales logical rectangles to device pixels by rounding their edges, not their widths, so that
// neighbours still meet without gap or overlap. At ratio 1.5, the one-unit spans 0 to 1 and 1 to 2
// become 0 to 2 and 2 to 3; rounding each width instead would make both 2 wide and overlap them.
std::vector<xcb_rectangle_t> rectangles(const QWindow& window, const QRegion& region) {
    const double ratio = window.devicePixelRatio();
    std::vector<xcb_rectangle_t> result;
    for (const QRect& r : region) {
        const auto x = static_cast<std::int16_t>(std::lround(r.x() * ratio));
        const auto y = static_cast<std::int16_t>(std::lround(r.y() * ratio));
        const auto right = std::lround((r.x() + r.width()) * ratio);
        const auto bottom = std::lround((r.y() + r.height()) * ratio);
        result.push_back(
            {x, y, static_cast<std::uint16_t>(right - x), static_cast<std::uint16_t>(bottom - y)});
    }
    return result;
}

// Replaces the window's shape of that kind as a whole. An empty region sends zero rectangles,
// which leaves an empty shape and not the full window. The rectangles are declared unsorted, so
// the server relies on no order among them.
void setShape(QWindow& window, xcb_shape_kind_t kind, const QRegion& region) {
    xcb_connection_t* c = connection();
    if (c == nullptr) {
        return;
    }
    const auto rects = rectangles(window, region);
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED,
                         static_cast<xcb_window_t>(window.winId()), 0, 0,
                         static_cast<std::uint32_t>(rects.size()), rects.data());
    xcb_flush(c);
}

// The default screen of the connection Qt opened.
int defaultScreenNumber() {
    // Reads the screen from the display name: ":0.1" gives 1, ":0" gives 0. A dot counts only
    // after the last colon, so the one in "my.host:0" is not taken for a screen separator. An
    // unset variable finds neither and gives 0.
    const QByteArray display = qgetenv("DISPLAY");
    if (const int dot = display.lastIndexOf('.'); dot > display.lastIndexOf(':')) {
        return display.mid(dot + 1).toInt();
    }
    return 0;
}

xcb_window_t rootWindow(xcb_connection_t* c) {
    const int screenNumber = defaultScreenNumber();
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Stopping while one screen remains keeps the iterator on a real entry: a number past the end
    // yields the last screen's root.
    for (int i = 0; i < screenNumber && screens.rem > 1; ++i) {
        xcb_screen_next(&screens);
    }
    return screens.data != nullptr ? screens.data->root : xcb_window_t{XCB_WINDOW_NONE};
}

// The 32-bit items of a window's property, of whatever type it was written with.
std::vector<std::uint32_t> property32(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name) {
    const auto found = platform::xcb::property(c, window, name, 64);
    return found ? found->items32() : std::vector<std::uint32_t>{};
}

// Whether a compositing manager runs, followed from the first question on: the shapes that depend
// on it are set on every change of the notch's content, and asking the server each time would cost a
// round trip. None without an X display.
platform::xcb::SelectionWatch* compositorWatch() {
    // Made once, so the first call decides: if there is no connection by then, the watch stays
    // null from there on.
    static const std::unique_ptr<platform::xcb::SelectionWatch> watch = [] {
        if (connection() == nullptr) {
            return std::unique_ptr<platform::xcb::SelectionWatch>();
        }
        // The selection is named per screen, "_NET_WM_CM_S0" for screen 0.
        return std::make_unique<platform::xcb::SelectionWatch>("_NET_WM_CM_S" +
                                                               QByteArray::number(defaultScreenNumber()));
    }();
    return watch && watch->isWatching() ? watch.get() : nullptr;
}

} // namespace

void X11WindowTraits::preferDarkDecoration(QWindow& window) {
    xcb_connection_t* c = connection();
    if (c == nullptr) {
        return;
    }
    // The length sent is 4, without the terminating zero, since X properties carry their own
    // length.
    static constexpr char dark[] = "dark";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                        atom(c, "_GTK_THEME_VARIANT"), atom(c, "UTF8_STRING"), 8, sizeof dark - 1, dark);
    xcb_flush(c);
}

void X11WindowTraits::map(QWindow& window) {
    if (xcb_connection_t* c = connection()) {
        xcb_map_window(c, static_cast<xcb_window_t>(window.winId()));
        xcb_flush(c);
    }
}

bool X11WindowTraits::compositingManagerRunning() {
    if (const platform::xcb::SelectionWatch* watch = compositorWatch()) {
        return watch->owned();
    }
    // Without a working watch the server is asked directly, at the cost of a round trip on each
    // call.
    xcb_connection_t* c = connection();
    if (c == nullptr) {
        return false;
    }
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(defaultScreenNumber());
    return platform::xcb::selectionOwned(c, name.constData());
}

void X11WindowTraits::onCompositingChanged(QObject* context, std::function<void()> changed) {
    // With no watch the handler is dropped and never called. It is not called for the present
    // state either, so a caller reads that through compositingManagerRunning().
    if (platform::xcb::SelectionWatch* watch = compositorWatch()) {
        QObject::connect(watch, &platform::xcb::SelectionWatch::ownedChanged, context,
                         [changed = std::move(changed)] { changed(); });
    }
}

void X11WindowTraits::setInputShape(QWindow& window, const QRegion& region) {
    setShape(window, XCB_SHAPE_SK_INPUT, region);
}

void X11WindowTraits::setBoundingShape(QWindow& window, const std::optional<QRegion>& region) {
    if (region) {
        setShape(window, XCB_SHAPE_SK_BOUNDING, *region);
        return;
    }
    // Setting no mask removes the shape altogether, so the window covers its full rectangle again
    // at whatever size it has. An empty region, by contrast, would make it cover nothing.
    xcb_connection_t* c = connection();
    if (c == nullptr) {
        return;
    }
    xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, static_cast<xcb_window_t>(window.winId()), 0,
                   0, XCB_PIXMAP_NONE);
    xcb_flush(c);
}

std::optional<std::uint32_t> X11WindowTraits::keyboardFocus() {
    xcb_connection_t* c = connection();
    if (c == nullptr) {
        return std::nullopt;
    }
    const Reply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (!reply) {
        return std::nullopt;
    }
    // This may also be one of the protocol's special values, none or pointer root, which are not
    // windows but are valid to hand back to giveKeyboardFocus().
    return reply->focus;
}

void X11WindowTraits::giveKeyboardFocus(std::uint32_t window) {
    xcb_connection_t* c = connection();
    if (c == nullptr) {
        return;
    }
    // The checked request waits for the server's verdict: a destroyed window, or one that is not
    // viewable, comes back as an error here instead of reaching Qt's error handling later.
    const Reply<xcb_generic_error_t> error(xcb_request_check(
        c, xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME)));
    if (error) {
        // Pointer root as the focus makes the keyboard follow the pointer, so keystrokes are not
        // lost with the vanished window. This request is unchecked, hence the explicit flush.
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_CURRENT_TIME);
        xcb_flush(c);
    }
}

void X11WindowTraits::takeKeyboardFocus(QWindow& window, std::uint32_t time) {
    xcb_connection_t* c = connection();
    if (c == nullptr) {
        return;
    }
    // Checked, so that a window not yet mapped costs an error reply rather than a warning from Qt.
    const Reply<xcb_generic_error_t> refused(xcb_request_check(
        c, xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(window.winId()),
                                       time != 0 ? time : XCB_CURRENT_TIME)));
    // Only errors arrive here, such as for a window not yet viewable. A request with an outdated
    // time is ignored without an error: with the last focus change at 5000, a press at 4800
    // changes nothing and logs nothing.
    if (refused) {
        qCDebug(notchLog, "the keyboard focus was refused: error %d", int(refused->error_code));
    }
}

namespace {

// A window manager frames the windows it manages and may refuse a raise the application asks of the
// server (openbox does while another application has the focus); it obeys the request of a pager.
void restackThroughManager(xcb_connection_t* c, xcb_window_t window, xcb_window_t sibling,
                           std::uint32_t mode) {
    xcb_client_message_event_t restack{};
    restack.response_type = XCB_CLIENT_MESSAGE;
    restack.format = 32;
    restack.window = window;
    restack.type = atom(c, "_NET_RESTACK_WINDOW");
    restack.data.data32[0] = 2; // from a pager or tool
    restack.data.data32[1] = sibling;
    restack.data.data32[2] = mode;
    // The event names the window to restack but is sent to the root, with the masks by which a
    // window manager listens there. Without a manager it has no effect.
    xcb_send_event(c, 0, rootWindow(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&restack));
    xcb_flush(c);
}

} // namespace

void X11WindowTraits::raiseBelowHelpTip(QWindow& window) {
    window.raise();
    if (xcb_connection_t* c = connection()) {
        restackThroughManager(c, static_cast<xcb_window_t>(window.winId()), XCB_WINDOW_NONE,
                              XCB_STACK_MODE_ABOVE);
    }
    // The tip comes last, since both raises before it would put the window on top of it.
    HelpTipWindow::raiseShowing();
}

void X11WindowTraits::stackBelow(QWindow& window, const QWindow& sibling) {
    xcb_connection_t* c = connection();
    if (c == nullptr) {
        return;
    }
    const auto id = static_cast<xcb_window_t>(window.winId());
    const auto siblingId = static_cast<xcb_window_t>(sibling.winId());
    // The values must follow the order of their mask bits, sibling before stack mode.
    const std::uint32_t values[] = {siblingId, XCB_STACK_MODE_BELOW};
    const Reply<xcb_generic_error_t> refused(
        xcb_request_check(c, xcb_configure_window_checked(
                                 c, id, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values)));
    if (!refused) {
        return;
    }
    // Under a reparenting window manager the two are no siblings and the server refuses. A manager
    // may take "below the sibling" as the bottom of the window's layer, under every other window
    // kept above (openbox does); raising the window and then the sibling leaves it just below.
    restackThroughManager(c, id, XCB_WINDOW_NONE, XCB_STACK_MODE_ABOVE);
    restackThroughManager(c, siblingId, XCB_WINDOW_NONE, XCB_STACK_MODE_ABOVE);
}

std::optional<QRect> X11WindowTraits::activeFullScreenFrame() {
    xcb_connection_t* c = connection();
    if (c == nullptr) {
        return std::nullopt;
    }
    const xcb_window_t root = rootWindow(c);
    const auto active = property32(c, root, atom(c, "_NET_ACTIVE_WINDOW"));
    // The property may be missing, or hold no window while nothing is active.
    if (active.empty() || active.front() == XCB_WINDOW_NONE) {
        return std::nullopt;
    }
    const xcb_window_t window = active.front();
    const auto states = property32(c, window, atom(c, "_NET_WM_STATE"));
    const xcb_atom_t fullScreen = atom(c, "_NET_WM_STATE_FULLSCREEN");
    if (std::find(states.begin(), states.end(), fullScreen) == states.end()) {
        return std::nullopt;
    }
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    // The geometry's own position is relative to the parent, which can be a manager's frame, so
    // the window's corner is translated to the root instead. A window at 0,0 inside a frame placed
    // at 1920,0 gives 1920,0. Only the size is taken from the geometry.
    const Reply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr));
    if (!geometry || !origin) {
        return std::nullopt; // gone meanwhile
    }
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

} // namespace vumo::app
