// A drag source that offers direct save, as far as a drop target sees it: a window proposing a file
// name in XdndDirectSave0 and owning XdndSelection. On the conversion to XdndDirectSave0 it prints
// the URI the target set, writes the given bytes there (when given) and answers with the given
// letter, or stays silent.
//
// Usage: vumo-xds-source <proposed name> <S|F|E|silent> [<bytes to write>]
// Prints the window id on its first line, then "uri <URI>" per conversion. Runs until killed.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t result = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

std::string readProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
        nullptr);
    std::string text;
    if (reply) {
        text.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                    xcb_get_property_value_length(reply));
    }
    std::free(reply);
    return text;
}

// The local path of "file://<this host>/<path>", percent-decoded; empty for any other URI.
std::string localPath(const std::string& uri) {
    const std::string scheme = "file://";
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    const std::string prefix = scheme + host;
    if (uri.rfind(prefix + "/", 0) != 0) {
        return {};
    }
    std::string path;
    for (std::size_t i = prefix.size(); i < uri.size(); ++i) {
        if (uri[i] == '%' && i + 2 < uri.size()) {
            path += static_cast<char>(std::stoi(uri.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            path += uri[i];
        }
    }
    return path;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <proposed name> <S|F|E|silent> [<bytes to write>]\n", argv[0]);
        return 2;
    }
    const std::string name = argv[1];
    const std::string answer = argv[2];
    const char* content = argc > 3 ? argv[3] : nullptr;

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        std::fprintf(stderr, "cannot connect to the X server\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t directSave = atom(connection, "XdndDirectSave0");
    const xcb_atom_t selection = atom(connection, "XdndSelection");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, directSave, atom(connection, "text/plain"),
                        8, static_cast<std::uint32_t>(name.size()), name.data());
    xcb_set_selection_owner(connection, window, selection, XCB_CURRENT_TIME);
    // The round trip makes sure the property and the ownership are in place before anyone is told.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    std::printf("%u\n", window);
    std::fflush(stdout);

    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
            const auto* request = reinterpret_cast<const xcb_selection_request_event_t*>(event);
            xcb_selection_notify_event_t notify{};
            notify.response_type = XCB_SELECTION_NOTIFY;
            notify.time = request->time;
            notify.requestor = request->requestor;
            notify.selection = request->selection;
            notify.target = request->target;
            notify.property = XCB_ATOM_NONE;
            bool silent = false;
            if (request->target == directSave) {
                const std::string uri = readProperty(connection, window, directSave);
                std::printf("uri %s\n", uri.c_str());
                std::fflush(stdout);
                if (const std::string path = localPath(uri); content && !path.empty()) {
                    std::ofstream(path, std::ios::binary) << content;
                }
                silent = answer == "silent";
                if (!silent) {
                    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor,
                                        request->property, XCB_ATOM_STRING, 8,
                                        static_cast<std::uint32_t>(answer.size()), answer.data());
                    notify.property = request->property;
                }
            }
            if (!silent) {
                xcb_send_event(connection, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                               reinterpret_cast<const char*>(&notify));
                xcb_flush(connection);
            }
        }
        std::free(event);
    }
    xcb_disconnect(connection);
    return 0;
}
