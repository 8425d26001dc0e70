/*
 * Serves a drag from a copy of the content taken at construction, so content read later needs a
 * new pasteboard.
 */
#include "VumoPlatform/pasteboard/linux/XdndDropPasteboard.h"

#include "VumoPlatform/pasteboard/linux/XdsPromiseReceiver.h"

namespace vumo::platform {

XdndDropPasteboard::XdndDropPasteboard(QStringList types, const DragContentReader::Content* content,
                                       xcb_connection_t* connection, std::uint32_t sourceWindow,
                                       std::uint32_t dropTime)
    : m_types(std::move(types)), m_content(content ? *content : DragContentReader::Content{}) {
    if (connection == nullptr || sourceWindow == 0) {
        return;
    }
    // Holds the borrowed connection, over which fileNames() reads the source window's property.
    auto promise = std::make_shared<XdsPromiseReceiver>(connection, sourceWindow, dropTime);
    // A source that proposes no usable name promises nothing.
    if (!promise->fileNames().isEmpty()) {
        m_promises.push_back(std::move(promise));
    }
}

std::optional<QByteArray> XdndDropPasteboard::data(const QString& mimeType) const {
    // Unread content has an empty dataType; without the first check an empty mimeType would match
    // it and yield empty bytes, not none.
    if (m_content.dataType.isEmpty() || m_content.dataType != mimeType) {
        return std::nullopt;
    }
    return m_content.data;
}

} // namespace vumo::platform
