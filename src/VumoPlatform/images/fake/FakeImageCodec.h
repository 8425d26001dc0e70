#pragma once

#include "VumoPlatform/images/ImageCodec.h"

#include <QFile>
#include <QFileInfo>

#include <map>
#include <mutex>
#include <vector>

namespace vumo::platform {

// A codec whose answer per source file name the test sets (written when none is set). A written
// picture is a small file holding the source's name; a decoded one is a small opaque picture. Records
// every call.
class FakeImageCodec final : public ImageCodec {
public:
    struct Reencode {
        QString source;
        QString destination;
        ImageEncoding encoding;
    };

    // By the source's last path component; decodeUpright() reads all but `unreadable` and `damaged`.
    std::map<QString, ImageCodingResult> resultByName;
    QSize pageSize{40, 30};
    double pageDotsPerInch = 72.0;

    std::vector<Reencode> reencodes() const {
        const std::lock_guard lock(m_mutex);
        return m_reencodes;
    }
    std::vector<QString> decoded() const {
        const std::lock_guard lock(m_mutex);
        return m_decoded;
    }

    ImageCodingResult reencode(const QString& source, const QString& destination,
                               const ImageEncoding& encoding, const std::atomic<bool>* = nullptr) override {
        const std::lock_guard lock(m_mutex);
        m_reencodes.push_back({source, destination, encoding});
        const ImageCodingResult result = resultOf(source);
        if (result.status == ImageCodingStatus::written) {
            QFile file(destination);
            if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
                file.write(QFileInfo(source).fileName().toUtf8()) < 0) {
                return {ImageCodingStatus::unwritable, file.errorString()};
            }
        }
        return result;
    }

    std::variant<PageImage, ImageCodingStatus> decodeUpright(const QString& path,
                                                             const std::atomic<bool>* = nullptr) override {
        const std::lock_guard lock(m_mutex);
        m_decoded.push_back(path);
        if (const ImageCodingStatus status = resultOf(path).status;
            status == ImageCodingStatus::unreadable || status == ImageCodingStatus::damaged) {
            return status;
        }
        QImage image(pageSize, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        return PageImage{image, pageDotsPerInch, true, {}};
    }

private:
    ImageCodingResult resultOf(const QString& path) const {
        const auto found = resultByName.find(QFileInfo(path).fileName());
        return found == resultByName.end() ? ImageCodingResult{} : found->second;
    }

    mutable std::mutex m_mutex;
    std::vector<Reencode> m_reencodes;
    std::vector<QString> m_decoded;
};

} // namespace vumo::platform
