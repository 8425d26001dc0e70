#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

namespace vumo::platform {

// A file another application offers to write only once a drop happens: what it already says of the
// files, before any of them exists.
class FilePromiseReceiver {
public:
    virtual ~FilePromiseReceiver() = default;
    // The names of the promised files, when the source gives them ahead of the drop.
    virtual QStringList fileNames() const = 0;
    // The MIME types of the promised files.
    virtual QStringList fileTypes() const = 0;
};

// What a clipboard or a drag carries, read-only: the URLs, raw data by MIME type, text and images.
// Reading never fails: missing or unreadable content reads as empty or none. Main thread only.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    virtual QStringList types() const = 0;
    // Every URL it carries, web addresses included, in its order.
    virtual QList<QUrl> urls() const = 0;
    // The data of one MIME type; none when it carries none of that type.
    virtual std::optional<QByteArray> data(const QString& mimeType) const = 0;
    virtual QString text() const = 0;
    // Any picture it carries that decodes.
    virtual std::optional<QImage> image() const = 0;
    virtual std::vector<std::shared_ptr<const FilePromiseReceiver>> promiseReceivers() const = 0;
    // Whether the content was copied on another of the user's devices.
    virtual bool isFromOtherDevice() const = 0;

    // The local files among urls(), in order.
    QList<QUrl> fileURLs() const {
        QList<QUrl> files;
        for (const QUrl& url : urls()) {
            if (url.isLocalFile()) {
                files.append(url);
            }
        }
        return files;
    }
};

} // namespace vumo::platform
