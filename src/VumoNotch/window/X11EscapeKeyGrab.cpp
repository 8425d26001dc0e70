#include "VumoNotch/window/X11EscapeKeyGrab.h"

#include "VumoNotch/window/X11WindowTraits.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

namespace vumo::app {

namespace {

constexpr xcb_keysym_t escapeKeysym = 0xff1b;

// Caps Lock and Num Lock (Mod2 on every common layout) must not keep Escape from the notch.
constexpr std::uint16_t lockCombinations[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                              XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

// Named apart from the window traits' own helpers, which share a unity batch with these.
xcb_connection_t* grabConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_window_t grabRoot(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// Our window that has the keyboard as the server says, or null. Qt hears of a change of focus some
// moments after the server made it: a window shown just now may already have the keyboard when Qt's
// own focus window is still the one before.
QWindow* focusedWindowOfOurs() {
    const std::optional<std::uint32_t> focus = X11WindowTraits::keyboardFocus();
    if (!focus) {
        return QGuiApplication::focusWindow();
    }
    const QWindowList windows = QGuiApplication::allWindows();
    const auto found = std::find_if(windows.begin(), windows.end(), [&](const QWindow* window) {
        return window->handle() != nullptr && window->winId() == *focus;
    });
    return found != windows.end() ? *found : nullptr;
}

} // namespace

X11EscapeKeyGrab::~X11EscapeKeyGrab() {
    ungrab();
}

void X11EscapeKeyGrab::hold(QWindow& window) {
    std::erase_if(m_holders, [&](const QPointer<QWindow>& w) { return w.isNull() || w == &window; });
    m_holders.emplace_back(&window);
    if (m_keycodes.empty()) {
        grab();
    }
}

void X11EscapeKeyGrab::release(QWindow& window) {
    std::erase_if(m_holders, [&](const QPointer<QWindow>& w) { return w.isNull() || w == &window; });
    if (m_holders.empty()) {
        ungrab();
    }
}

void X11EscapeKeyGrab::grab() {
    xcb_connection_t* c = grabConnection();
    if (c == nullptr) {
        return;
    }
    std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)> symbols(xcb_key_symbols_alloc(c),
                                                                                &xcb_key_symbols_free);
    std::unique_ptr<xcb_keycode_t, decltype(&std::free)> codes(
        xcb_key_symbols_get_keycode(symbols.get(), escapeKeysym), &std::free);
    for (const xcb_keycode_t* code = codes.get(); code != nullptr && *code != XCB_NO_SYMBOL; ++code) {
        // A combination another client grabbed first stays with it; the server refuses ours.
        for (const std::uint16_t modifiers : lockCombinations) {
            xcb_grab_key(c, 1, grabRoot(c), modifiers, *code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        }
        m_keycodes.push_back(*code);
    }
    xcb_flush(c);
    if (!m_keycodes.empty()) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
}

void X11EscapeKeyGrab::ungrab() {
    if (m_keycodes.empty()) {
        return;
    }
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->removeNativeEventFilter(this);
    }
    if (xcb_connection_t* c = grabConnection()) {
        for (const std::uint8_t code : m_keycodes) {
            for (const std::uint16_t modifiers : lockCombinations) {
                xcb_ungrab_key(c, code, grabRoot(c), modifiers);
            }
        }
        xcb_flush(c);
    }
    m_keycodes.clear();
}

bool X11EscapeKeyGrab::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const std::uint8_t type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) {
        return false;
    }
    // Grabbed keys come to the root window; keys typed into a window of ours reach it the usual way.
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    if (key->event != key->root ||
        std::find(m_keycodes.begin(), m_keycodes.end(), key->detail) == m_keycodes.end()) {
        return false;
    }
    if (type == XCB_KEY_PRESS) {
        std::erase_if(m_holders, [](const QPointer<QWindow>& w) { return w.isNull(); });
        // Another window of ours that has the keyboard, such as the preview, is where the user
        // pressed it; the grab must not take it away from that window.
        QWindow* focused = focusedWindowOfOurs();
        const bool focusedHolds =
            std::any_of(m_holders.begin(), m_holders.end(),
                        [&](const QPointer<QWindow>& w) { return w.data() == focused; });
        QWindow* target = focused != nullptr && !focusedHolds ? focused
                          : m_holders.empty()                 ? nullptr
                                                              : m_holders.back().data();
        if (target != nullptr) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &press);
        }
    }
    return true;
}

} // namespace vumo::app
