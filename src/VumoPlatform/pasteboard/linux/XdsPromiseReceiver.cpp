#include "VumoPlatform/pasteboard/linux/XdsPromiseReceiver.h"

#include "VumoPlatform/pasteboard/DropFileName.h"
#include "VumoPlatform/support/Xcb.h"

#include <QFileInfo>
#include <QSysInfo>

#include <xcb/xcb.h>

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>

namespace vumo::platform {

namespace {

using Status = XdsPromiseReceiver::Result::Status;

using xcb::Reply;

struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

// Longer than any plain name may be, so an overlong one is seen as such and not cut to fit.
constexpr std::uint32_t longestReadWords = 1024;

// A property's bytes, whatever its type; none when it is missing, not 8-bit text or too long.
std::optional<QByteArray> readText(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                   bool remove) {
    const auto found = xcb::property(connection, window, property, longestReadWords, remove);
    if (!found || found->format != 8 || !found->complete) {
        return std::nullopt;
    }
    return found->value;
}

std::optional<QString> proposedName(xcb_connection_t* connection, xcb_window_t source) {
    const auto proposed = readText(connection, source, xcb::atom(connection, "XdndDirectSave0"), false);
    // Outside input: cut to a plain name of the folder, whatever the source proposed.
    return proposed ? std::optional(DropFileName::plainName(QString::fromUtf8(*proposed))) : std::nullopt;
}

// The answer to the conversion, once it arrives: the letter the source put on our window.
std::optional<Status> awaitAnswer(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t selection,
                                  int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        while (xcb_generic_event_t* raw = xcb_poll_for_event(connection)) {
            const Reply<xcb_generic_event_t> event(raw);
            if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY) {
                continue;
            }
            const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event.get());
            if (notify->requestor != window || notify->selection != selection) {
                continue;
            }
            // No property: the source could not convert at all.
            const auto answer = notify->property == XCB_ATOM_NONE
                                    ? std::nullopt
                                    : readText(connection, window, notify->property, true);
            if (answer == "S") {
                return Status::saved;
            }
            return answer == "F" ? Status::failed : Status::error;
        }
        if (xcb_connection_has_error(connection) != 0) {
            return Status::error;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return std::nullopt;
        }
        pollfd socket{xcb_get_file_descriptor(connection), POLLIN, 0};
        ::poll(&socket, 1, static_cast<int>(left));
    }
}

} // namespace

XdsPromiseReceiver::XdsPromiseReceiver(xcb_connection_t* connection, std::uint32_t sourceWindow,
                                       std::uint32_t dropTime)
    : m_connection(connection), m_sourceWindow(sourceWindow), m_dropTime(dropTime) {}

QStringList XdsPromiseReceiver::fileNames() const {
    const auto name = proposedName(m_connection, m_sourceWindow);
    return name ? QStringList{*name} : QStringList{};
}

XdsPromiseReceiver::Result XdsPromiseReceiver::receive(const QString& folder, int timeoutMs) const {
    const std::unique_ptr<xcb_connection_t, Disconnect> own(xcb_connect(nullptr, nullptr));
    xcb_connection_t* connection = own.get();
    if (xcb_connection_has_error(connection) != 0) {
        return {Status::error, {}};
    }
    const auto name = proposedName(connection, m_sourceWindow);
    if (!name) {
        return {Status::refused, {}};
    }
    const QString path = DropFileName::freePath(folder, *name);
    QUrl uri = QUrl::fromLocalFile(path);
    uri.setHost(QSysInfo::machineHostName());
    const QByteArray encoded = uri.toEncoded();

    const xcb_atom_t directSave = xcb::atom(connection, "XdndDirectSave0");
    const xcb_atom_t selection = xcb::atom(connection, "XdndSelection");
    const xcb_atom_t textPlain = xcb::atom(connection, "text/plain");
    xcb_generic_error_t* failure = xcb_request_check(
        connection,
        xcb_change_property_checked(connection, XCB_PROP_MODE_REPLACE, m_sourceWindow, directSave, textPlain,
                                    8, static_cast<std::uint32_t>(encoded.size()), encoded.constData()));
    if (failure) {
        // The source window is gone.
        std::free(failure);
        return {Status::error, {}};
    }

    // The answer needs a window of ours to land on; an input-only one never shows.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_convert_selection(connection, window, selection, directSave, directSave,
                          m_dropTime != 0 ? m_dropTime : XCB_CURRENT_TIME);
    xcb_flush(connection);

    const auto answer = awaitAnswer(connection, window, selection, timeoutMs);
    if (!answer) {
        return {Status::timedOut, {}};
    }
    if (*answer == Status::saved) {
        // The source's word alone does not make a file.
        return QFileInfo(path).isFile() ? Result{Status::saved, path} : Result{Status::error, {}};
    }
    return {*answer, {}};
}

} // namespace vumo::platform
