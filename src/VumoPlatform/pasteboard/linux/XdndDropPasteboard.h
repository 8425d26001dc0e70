#pragma once

#include "VumoPlatform/pasteboard/DragContentReader.h"
#include "VumoPlatform/pasteboard/Pasteboard.h"

#include <cstdint>

struct xcb_connection_t;

namespace vumo::platform {

// A drag's data on X11: the types its source offered, what a DragContentReader read of it away from
// the main thread once it is in, and the file the source window offers to write where it is told
// (direct save) when that window proposes a name for it. Nothing here waits for the source.
class XdndDropPasteboard final : public Pasteboard {
public:
    // `content` is none while it is being read. `sourceWindow` is the window that announced the drag,
    // 0 when none is known; `dropTime` the server time of its drop, 0 before it. `connection` is
    // borrowed and must outlive the pasteboard. The proposed name is read once, here.
    XdndDropPasteboard(QStringList types, const DragContentReader::Content* content,
                       xcb_connection_t* connection, std::uint32_t sourceWindow, std::uint32_t dropTime);

    QStringList types() const override { return m_types; }
    QList<QUrl> urls() const override { return m_content.urls; }
    std::optional<QByteArray> data(const QString& mimeType) const override;
    QString text() const override { return {}; }
    std::optional<QImage> image() const override { return std::nullopt; }
    std::vector<std::shared_ptr<const FilePromiseReceiver>> promiseReceivers() const override {
        return m_promises;
    }
    bool isFromOtherDevice() const override { return false; }

private:
    QStringList m_types;
    DragContentReader::Content m_content;
    std::vector<std::shared_ptr<const FilePromiseReceiver>> m_promises;
};

} // namespace vumo::platform
