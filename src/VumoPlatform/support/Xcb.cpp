/*
 * Wraps a few X requests as blocking calls: each sends its request and waits for the reply. Errors
 * aren't passed on; they show up as a null reply, which becomes XCB_ATOM_NONE, false or none.
 */
#include "VumoPlatform/support/Xcb.h"

#include <cstring>

namespace vumo::platform::xcb {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// Costs two round trips, one for the atom and one for the owner.
bool selectionOwned(xcb_connection_t* connection, const char* name) {
    const xcb_atom_t selection = atom(connection, name);
    if (selection == XCB_ATOM_NONE) {
        return false;
    }
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

std::vector<std::uint32_t> Property::items32() const {
    if (format != 32) {
        return {};
    }
    // The size is in bytes, so 12 bytes make 3 items.
    std::vector<std::uint32_t> items(static_cast<std::size_t>(value.size()) / sizeof(std::uint32_t));
    // An empty property (a window manager may set one) has no items to copy, nor storage to copy into.
    if (!items.empty()) {
        std::memcpy(items.data(), value.constData(), items.size() * sizeof(std::uint32_t));
    }
    return items;
}

std::optional<Property> property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name,
                                 std::uint32_t longestWords, bool remove) {
    if (name == XCB_ATOM_NONE) {
        return std::nullopt;
    }
    // The type is left open and reading starts at offset 0. The limit counts 4-byte words whatever
    // the format, so 4 allows 16 bytes.
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, remove ? 1 : 0, window, name,
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, longestWords),
                               nullptr));
    // The server answers a missing property with a reply of type none, not with an error.
    if (!reply || reply->type == XCB_ATOM_NONE) {
        return std::nullopt;
    }
    // The bytes are copied because the reply is freed on return. Bytes left over on the server
    // mark the value as incomplete.
    return Property{reply->type, reply->format,
                    QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                               xcb_get_property_value_length(reply.get())),
                    reply->bytes_after == 0};
}

} // namespace vumo::platform::xcb
