#include "VumoPlatform/pasteboard/linux/XdndDropPasteboard.h"

#include "VumoPlatform/pasteboard/linux/XdsPromiseReceiver.h"

namespace vumo::platform {

XdndDropPasteboard::XdndDropPasteboard(const QMimeData* data, xcb_connection_t* connection,
                                       std::uint32_t sourceWindow, std::uint32_t dropTime)
    : m_data(data) {
    if (connection == nullptr || sourceWindow == 0) {
        return;
    }
    auto promise = std::make_shared<XdsPromiseReceiver>(connection, sourceWindow, dropTime);
    // A source that proposes no usable name promises nothing.
    if (!promise->fileNames().isEmpty()) {
        m_promises.push_back(std::move(promise));
    }
}

} // namespace vumo::platform
