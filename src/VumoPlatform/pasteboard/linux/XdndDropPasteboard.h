#pragma once

#include "VumoPlatform/pasteboard/linux/MimeDataPasteboard.h"

#include <cstdint>

struct xcb_connection_t;

namespace vumo::platform {

// A drop's data on X11: Qt's MIME data, and the file the drag's source window offers to write
// where it is told (direct save) when that window proposes a name for it.
class XdndDropPasteboard final : public Pasteboard {
public:
    // `sourceWindow` is the window that announced the drag, 0 when none is known; `dropTime` the
    // server time of its drop, 0 before it. `connection` is borrowed and must outlive the
    // pasteboard. The proposed name is read once, here.
    XdndDropPasteboard(const QMimeData* data, xcb_connection_t* connection, std::uint32_t sourceWindow,
                       std::uint32_t dropTime);

    QStringList types() const override { return m_data.types(); }
    QList<QUrl> urls() const override { return m_data.urls(); }
    std::optional<QByteArray> data(const QString& mimeType) const override { return m_data.data(mimeType); }
    QString text() const override { return m_data.text(); }
    std::optional<QImage> image() const override { return m_data.image(); }
    std::vector<std::shared_ptr<const FilePromiseReceiver>> promiseReceivers() const override {
        return m_promises;
    }
    bool isFromOtherDevice() const override { return false; }

private:
    MimeDataPasteboard m_data;
    std::vector<std::shared_ptr<const FilePromiseReceiver>> m_promises;
};

} // namespace vumo::platform
