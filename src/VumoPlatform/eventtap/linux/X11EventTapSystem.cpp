/*
 * Reads key events from an X connection and passes media keys to one tap's callback. Raw XInput
 * events go through rawKey(), grabbed keys through grabbedKey(), whose answer decides whether the
 * focused window gets the press. The socket notifier or a zero timer starts drain(), which empties
 * the queue into handle(). The port uses the system's connection and keysym table by reference, so
 * it has to go before the system. A new keymap replaces that table and marks an intercepting tap
 * disabled until setEnabled(true) grabs the new keycodes.
 */
#include "VumoPlatform/eventtap/linux/X11EventTapSystem.h"

#include "VumoPlatform/eventtap/linux/X11MediaKeys.h"

#include <QSocketNotifier>
#include <QTimer>

#include <xcb/xinput.h>
// The XKB header names a member `explicit`, which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace vumo::platform {

namespace {

constexpr std::uint32_t shiftKeysyms[] = {0xFFE1, 0xFFE2}; // Shift_L, Shift_R
constexpr std::uint32_t altKeysyms[] = {0xFFE9, 0xFFEA};   // Alt_L, Alt_R

template <typename Reply>
struct FreeReply {
    // xcb allocates replies and errors with malloc, so they need free() and not delete.
    void operator()(Reply* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply<Reply>>;

bool contains(const auto& list, std::uint32_t keysym) {
    return std::find(std::begin(list), std::end(list), keysym) != std::end(list);
}

// Shift and Alt together give 0x20000 | 0x80000 = 0xA0000.
std::uint64_t modifierFlags(bool shift, bool alt) {
    return (shift ? SystemEvent::shiftFlag : 0) | (alt ? SystemEvent::optionFlag : 0);
}

} // namespace

class X11EventTapSystem::Port final : public EventTapPort {
public:
    Port(X11EventTapSystem& system, bool listenOnly, Callback callback)
        : system(system), listenOnly(listenOnly), callback(std::move(callback)) {}

    ~Port() override {
        *m_alive = false;
        // The connection outlives the tap, so the grabs and the raw event selection have to be
        // withdrawn explicitly.
        ungrab();
        selectRawKeys(false);
        if (system.m_port == this) {
            system.m_port = nullptr;
        }
    }

    bool isEnabled() const override { return enabled; }

    // Enabling again re-grabs, picking up keycodes a new keyboard mapping gave the keys.
    void setEnabled(bool value) override {
        // Setting the current value does nothing, so a tap grabs again only after enabled has
        // become false.
        if (value == enabled) {
            return;
        }
        ungrab();
        // A refused grab leaves an intercepting tap disabled, which isEnabled() then reports. A
        // listening tap has nothing to grab.
        enabled = value && (listenOnly || grab());
        system.drainLater();
    }

    // XInput reads the mask bits directly behind the header, hence the struct; the 1 in the header
    // says that one 32-bit word follows. An empty mask ends the selection. The checked request
    // waits for the server's answer.
    bool selectRawKeys(bool on) {
        struct {
            xcb_input_event_mask_t head;
            std::uint32_t bits;
        } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
               on ? std::uint32_t{XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS |
                                  XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE}
                  : 0};
        const auto cookie =
            xcb_input_xi_select_events_checked(system.m_connection, system.m_root, 1, &mask.head);
        ReplyPtr<xcb_generic_error_t> error(xcb_request_check(system.m_connection, cookie));
        return !error;
    }

    // All or nothing: one refused key releases the others.
    bool grab() {
        // All grab requests are sent before the first answer is awaited, which saves a round trip
        // for each key.
        std::vector<xcb_void_cookie_t> cookies;
        for (const auto& [keysym, key] : x11MediaKeysyms) {
            if (!isInterceptable(key)) {
                continue;
            }
            ReplyPtr<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(system.m_symbols, keysym));
            // A keysym can sit on several keycodes; XCB_NO_SYMBOL ends the list, and a null list
            // means the keyboard lacks the key.
            for (auto* code = codes.get(); code && *code != XCB_NO_SYMBOL; ++code) {
                if (std::find(grabbedKeys.begin(), grabbedKeys.end(), *code) != grabbedKeys.end()) {
                    continue;
                }
                // Recorded before the server has answered, so that ungrab() covers all requested
                // keys if one is refused.
                grabbedKeys.push_back(*code);
                // The pointer keeps running, while the keyboard freezes when the grab activates,
                // until handle() calls xcb_allow_events().
                cookies.push_back(xcb_grab_key_checked(system.m_connection, 1, system.m_root,
                                                       XCB_MOD_MASK_ANY, *code, XCB_GRAB_MODE_ASYNC,
                                                       XCB_GRAB_MODE_SYNC));
            }
        }
        bool granted = true;
        // The loop goes on after a refusal so that each request's error is collected.
        for (const auto cookie : cookies) {
            ReplyPtr<xcb_generic_error_t> error(xcb_request_check(system.m_connection, cookie));
            granted = granted && !error;
        }
        if (!granted) {
            ungrab();
        }
        return granted;
    }

    void ungrab() {
        for (const auto code : grabbedKeys) {
            xcb_ungrab_key(system.m_connection, code, system.m_root, XCB_MOD_MASK_ANY);
        }
        grabbedKeys.clear();
        // The ungrab requests wait for no reply, so without the flush they could stay in the
        // output buffer.
        xcb_flush(system.m_connection);
    }

    // Marking the tap disabled lets a later setEnabled(true) get past its early return and grab
    // the new keycodes; the old grabs stay until then. A listening tap stores no grabs and looks
    // each keycode up in the current table, so it carries on.
    void mappingChanged() {
        if (!listenOnly) {
            enabled = false;
        }
    }

    void rawKey(xcb_keycode_t code, bool down, bool repeat) {
        // This comes before the early return because Shift and Alt are not media keys, yet their
        // presses must be recorded for the media key that follows.
        const auto keysym = trackModifiers(code, down);
        const auto key = mediaKeyForKeysym(keysym);
        // A grabbed key comes through the grab, except the release of a declined press: replaying the
        // press ended the grab, so its release reaches only the focused window and us here.
        const bool grabbed = std::find(grabbedKeys.begin(), grabbedKeys.end(), code) != grabbedKeys.end();
        const bool declinedRelease = !down && declined.erase(code) != 0;
        if (!key || (grabbed && !declinedRelease)) {
            return;
        }
        // A listened key has reached the desktop already; the answer changes nothing.
        callback(Delivery::event,
                 SystemEvent::mediaKey(*key, down, repeat, modifierFlags(!shifts.empty(), !alts.empty())));
    }

    // Returns whether the callback consumed the key. The callback may stop this tap.
    bool grabbedKey(xcb_keycode_t code, bool down, std::uint16_t state) {
        const auto key = mediaKeyForKeysym(trackModifiers(code, down));
        // Auto-repeat is detectable, so a press of a key already down is a repeat.
        const bool repeat = down && (held.count(code) != 0 || declined.count(code) != 0);
        // The local copy keeps the flag readable if the callback destroys this port; the
        // destructor sets it to false, and no member may be touched after that.
        const auto alive = m_alive;
        const bool consumed =
            key && callback(Delivery::event, SystemEvent::mediaKey(*key, down, repeat,
                                                                   modifierFlags(state & XCB_MOD_MASK_SHIFT,
                                                                                 state & XCB_MOD_MASK_1)));
        if (!*alive) {
            return consumed;
        }
        // Only a consumed press keeps the grab, and with it the key's release.
        if (down && consumed) {
            // The first consumed press of a keycode is no repeat; once the code is in here,
            // another press without a release between them is one.
            held.insert(code);
            declined.erase(code);
        } else if (down) {
            held.erase(code);
            // The entry makes the next press a repeat and lets rawKey() recognise the release,
            // which removes it.
            declined.insert(code);
        } else {
            held.erase(code);
        }
        return consumed;
    }

private:
    // Raw events carry no modifier state, so it is followed key by key. While one of our grabs is
    // active the keyboard's events come through the grab instead, so both paths feed it.
    xcb_keysym_t trackModifiers(xcb_keycode_t code, bool down) {
        // Column 0 is the keysym without modifiers, so a held Shift does not change which key is
        // found.
        const auto keysym = xcb_key_symbols_get_keysym(system.m_symbols, code, 0);
        auto* held = contains(shiftKeysyms, keysym) ? &shifts
                     : contains(altKeysyms, keysym) ? &alts
                                                    : nullptr;
        if (held && down) {
            // Keycodes are kept rather than a single flag: with both Shift keys down, releasing
            // the left one leaves the right one in the set and Shift still counts as held.
            held->insert(code);
        } else if (held) {
            held->erase(code);
        }
        return keysym;
    }

    X11EventTapSystem& system;
    bool listenOnly;
    Callback callback;
    bool enabled = true;
    std::vector<xcb_keycode_t> grabbedKeys;
    std::set<xcb_keycode_t> held;
    std::set<xcb_keycode_t> declined; // pressed through the grab, replayed, not yet released
    std::set<xcb_keycode_t> shifts;
    std::set<xcb_keycode_t> alts;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

X11EventTapSystem::X11EventTapSystem() {
    int screen = 0;
    m_connection = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(m_connection)) {
        // xcb_connect() returns an object even on failure, and it has to be released as well. The
        // null pointer then makes connected() false, so createTap() returns null.
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return;
    }
    auto roots = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    // The display name selects the screen: for :0.1 the iterator moves on once, and the grabs are
    // placed on that screen's root window.
    for (int i = 0; i < screen && roots.rem > 0; ++i) {
        xcb_screen_next(&roots);
    }
    m_root = roots.data->root;
    m_symbols = xcb_key_symbols_alloc(m_connection);

    const auto* xinput = xcb_get_extension_data(m_connection, &xcb_input_id);
    constexpr char xwayland[] = "XWAYLAND";
    ReplyPtr<xcb_query_extension_reply_t> onXWayland(xcb_query_extension_reply(
        m_connection, xcb_query_extension(m_connection, std::strlen(xwayland), xwayland), nullptr));
    if (xinput && xinput->present && !(onXWayland && onXWayland->present)) {
        m_xinputOpcode = xinput->major_opcode;
        ReplyPtr<xcb_input_xi_query_version_reply_t> version(xcb_input_xi_query_version_reply(
            m_connection, xcb_input_xi_query_version(m_connection, 2, 1), nullptr));
        // Version 2.0 is not enough, because its raw events stop while another client holds a
        // grab; 2.1 and 3.0 both pass.
        m_hasRawKeys = version && (version->major_version > 2 ||
                                   (version->major_version == 2 && version->minor_version >= 1));
    }
    ReplyPtr<xcb_xkb_use_extension_reply_t> xkb(
        xcb_xkb_use_extension_reply(m_connection, xcb_xkb_use_extension(m_connection, 1, 0), nullptr));
    const auto* xkbExtension = xcb_get_extension_data(m_connection, &xcb_xkb_id);
    if (xkb && xkb->supported && xkbExtension && xkbExtension->present) {
        // XKB events share this one event code, and handle() tells them apart by xkbType.
        m_xkbFirstEvent = xkbExtension->first_event;
        const std::uint32_t detectable = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
        // With detectable auto-repeat a held key sends presses without releases between them,
        // which the repeat test in grabbedKey() relies on. The reply is fetched only to be freed.
        std::free(xcb_xkb_per_client_flags_reply(
            m_connection,
            xcb_xkb_per_client_flags(m_connection, XCB_XKB_ID_USE_CORE_KBD, detectable, detectable, 0, 0, 0),
            nullptr));
        const std::uint16_t keymapEvents =
            XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
        const std::uint16_t keymapParts =
            XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP;
        xcb_xkb_select_events(m_connection, XCB_XKB_ID_USE_CORE_KBD, keymapEvents, 0, keymapEvents,
                              keymapParts, keymapParts, nullptr);
        xcb_flush(m_connection);
    }
    m_notifier =
        std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, &m_context, [this] { drain(); });
}

X11EventTapSystem::~X11EventTapSystem() {
    // The notifier watches the connection's descriptor, so it goes before the disconnect closes
    // it.
    m_notifier.reset();
    if (m_symbols) {
        xcb_key_symbols_free(m_symbols);
    }
    if (m_connection) {
        xcb_disconnect(m_connection);
    }
}

bool X11EventTapSystem::connected() const {
    return m_connection && xcb_connection_has_error(m_connection) == 0;
}

InputMonitoringAccess X11EventTapSystem::inputMonitoringAccess() const {
    // Evaluated on each call, so a lost connection turns granted into denied.
    return connected() && m_hasRawKeys ? InputMonitoringAccess::granted : InputMonitoringAccess::denied;
}

bool X11EventTapSystem::requestInputMonitoringAccess() {
    return inputMonitoringAccess() == InputMonitoringAccess::granted;
}

bool X11EventTapSystem::isAccessibilityTrusted() const {
    return connected();
}

bool X11EventTapSystem::requestAccessibilityTrust() {
    return isAccessibilityTrusted();
}

std::unique_ptr<EventTapPort> X11EventTapSystem::createTap(bool listenOnly, Callback callback) {
    // There is one port pointer to deliver to, so a second tap is refused while the first exists.
    if (inputMonitoringAccess() != InputMonitoringAccess::granted || m_port) {
        return nullptr;
    }
    auto port = std::make_unique<Port>(*this, listenOnly, std::move(callback));
    const bool installed = port->selectRawKeys(true) && (listenOnly || port->grab());
    // Replies may have brought events along; they are handled from the event loop, once the caller
    // holds the tap.
    drainLater();
    // Returning destroys the port, and its destructor withdraws whatever part had been installed.
    if (!installed) {
        return nullptr;
    }
    m_port = port.get();
    return port;
}

// The notifier reacts to the socket only. Events that xcb read into its own queue while waiting
// for a reply would otherwise lie there until more data came.
void X11EventTapSystem::drainLater() {
    QTimer::singleShot(0, &m_context, [this] { drain(); });
}

void X11EventTapSystem::drain() {
    if (!connected()) {
        if (m_notifier) {
            // A broken connection's socket can stay readable, which would wake the event loop
            // again and again.
            m_notifier->setEnabled(false);
        }
        return;
    }
    while (auto* event = xcb_poll_for_event(m_connection)) {
        handle(event);
        std::free(event);
    }
}

void X11EventTapSystem::handle(const xcb_generic_event_t* event) {
    // The top bit marks events sent by another client, so 0x82 and 2 both count as a key press.
    const auto type = event->response_type & 0x7F;
    // XKB clients hear of a new keymap through XKB's own events, others through MappingNotify.
    const bool newKeymap =
        (m_xkbFirstEvent != 0 && type == m_xkbFirstEvent &&
         (reinterpret_cast<const xcb_xkb_map_notify_event_t*>(event)->xkbType == XCB_XKB_MAP_NOTIFY ||
          reinterpret_cast<const xcb_xkb_map_notify_event_t*>(event)->xkbType ==
              XCB_XKB_NEW_KEYBOARD_NOTIFY)) ||
        (type == XCB_MAPPING_NOTIFY &&
         reinterpret_cast<const xcb_mapping_notify_event_t*>(event)->request == XCB_MAPPING_KEYBOARD);
    if (newKeymap) {
        // The table is replaced before the port is told, so a later grab looks up the new
        // keycodes.
        xcb_key_symbols_free(m_symbols);
        m_symbols = xcb_key_symbols_alloc(m_connection);
        if (m_port) {
            m_port->mappingChanged();
        }
        return;
    }
    if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
        // A grab froze the keyboard until we answer: a consumed press keeps the grab, anything else
        // goes on to the focused window.
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
        const bool down = type == XCB_KEY_PRESS;
        // Without a port the press counts as declined and is replayed. A grab event still queued
        // when its tap goes must be answered too, or the keyboard would stay frozen.
        const bool consumed = m_port && m_port->grabbedKey(key->detail, down, key->state);
        const auto mode = !down      ? XCB_ALLOW_ASYNC_KEYBOARD
                          : consumed ? XCB_ALLOW_SYNC_KEYBOARD
                                     : XCB_ALLOW_REPLAY_KEYBOARD;
        // After a consumed press the synchronous mode lets the keyboard run up to its next event
        // and freezes it again, so repeats and the release arrive here one at a time.
        xcb_allow_events(m_connection, mode, XCB_CURRENT_TIME);
        xcb_flush(m_connection);
        return;
    }
    if (type == XCB_GE_GENERIC && m_port) {
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        // Several extensions can send generic events, and their event types are only unique within
        // one extension.
        if (generic->extension != m_xinputOpcode) {
            return;
        }
        if (generic->event_type == XCB_INPUT_RAW_KEY_PRESS ||
            generic->event_type == XCB_INPUT_RAW_KEY_RELEASE) {
            const auto* raw = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(event);
            m_port->rawKey(static_cast<xcb_keycode_t>(raw->detail),
                           generic->event_type == XCB_INPUT_RAW_KEY_PRESS,
                           (raw->flags & XCB_INPUT_KEY_EVENT_FLAGS_KEY_REPEAT) != 0);
        }
    }
}

} // namespace vumo::platform
