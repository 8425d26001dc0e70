#pragma once

#include "VumoPlatform/pasteboard/Pasteboard.h"

#include <QPointer>

class QMimeData;

namespace vumo::platform {

// A pasteboard over Qt's MIME data: a drop's data, or the clipboard's (QClipboard::mimeData()). Linux
// clipboards carry no mark for content from another device, and file promises arrive through the
// window layer's own protocol, not through the MIME data, so neither is read here. The data must
// outlive the reads; once it is gone everything reads as empty.
class MimeDataPasteboard final : public Pasteboard {
public:
    explicit MimeDataPasteboard(const QMimeData* data);

    QStringList types() const override;
    QList<QUrl> urls() const override;
    std::optional<QByteArray> data(const QString& mimeType) const override;
    QString text() const override;
    std::optional<QImage> image() const override;
    std::vector<std::shared_ptr<const FilePromiseReceiver>> promiseReceivers() const override { return {}; }
    bool isFromOtherDevice() const override { return false; }

private:
    QPointer<const QMimeData> m_data;
};

} // namespace vumo::platform
