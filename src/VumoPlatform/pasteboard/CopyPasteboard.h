#pragma once

#include "VumoPlatform/files/FileNames.h"
#include "VumoPlatform/pasteboard/GeneralPasteboard.h"
#include "VumoPlatform/pasteboard/Pasteboard.h"

#include <utility>

namespace vumo::platform {

// A copy of the clipboard as the general pasteboard read it, off the main thread, for what takes a
// pasteboard: its local files as URLs, its text and its picture. Nothing else of it was read.
class CopyPasteboard final : public Pasteboard {
public:
    explicit CopyPasteboard(GeneralPasteboard::Copy copy) : m_copy(std::move(copy)) {}

    QStringList types() const override { return m_copy.types; }
    QList<QUrl> urls() const override {
        QList<QUrl> urls;
        for (const QString& path : m_copy.files) {
            urls.append(fileURL(path));
        }
        return urls;
    }
    std::optional<QByteArray> data(const QString&) const override { return std::nullopt; }
    QString text() const override { return m_copy.text.value_or(QString()); }
    std::optional<QImage> image() const override { return m_copy.image; }
    std::vector<std::shared_ptr<const FilePromiseReceiver>> promiseReceivers() const override { return {}; }
    bool isFromOtherDevice() const override { return false; }

private:
    GeneralPasteboard::Copy m_copy;
};

} // namespace vumo::platform
