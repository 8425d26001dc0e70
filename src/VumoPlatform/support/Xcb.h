#pragma once

#include <QByteArray>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

// What every user of the X connection needs: replies that free themselves, atoms by name and window
// properties read with a bound on their size.
namespace vumo::platform::xcb {

// Pointer buttons as X numbers them.
inline constexpr std::uint32_t leftButton = 1;
inline constexpr std::uint32_t rightButton = 3;

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// The atom named `name`, made when the server has none yet; XCB_ATOM_NONE when it does not answer.
xcb_atom_t atom(xcb_connection_t* connection, const char* name);

// Whether some window owns the selection named `name` (a manager's "_NET_WM_CM_S0", a tray's …).
bool selectionOwned(xcb_connection_t* connection, const char* name);

struct Property {
    xcb_atom_t type = XCB_ATOM_NONE;
    std::uint8_t format = 0; // bits per item: 8, 16 or 32
    QByteArray value;
    // False when the property is longer than was read.
    bool complete = true;

    // The 32-bit items; none unless the property has that format.
    std::vector<std::uint32_t> items32() const;
};

// At most `longestWords` 32-bit words of a window's property, whatever its type; none when the window
// has no such property. `remove` deletes the property once it is read whole.
std::optional<Property> property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name,
                                 std::uint32_t longestWords, bool remove = false);

} // namespace vumo::platform::xcb
