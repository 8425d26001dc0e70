#pragma once

#include "VumoPlatform/network/ServiceError.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

namespace vumo::platform {

// Bounded downloads over HTTPS (plain HTTP only to a loopback address; see SecureAddress.h). Every
// redirect is checked before it is followed, so no hop leaves those rules. Main thread: calls return
// at once and their completion runs later on the main thread, never after the downloader is gone.
class Downloader {
public:
    static constexpr const char* errorDomain = "VumoDownloadError";
    // Codes in errorDomain; HTTP error statuses are given as themselves.
    static constexpr long insecureAddressCode = 1;
    static constexpr long refusedRedirectCode = 2;
    static constexpr long oversizedCode = 3;
    static constexpr long fileErrorCode = 4;

    virtual ~Downloader() = default;

    // The whole answer in memory; more than `maximumBytes` is refused.
    virtual void fetch(const QUrl& url, qint64 maximumBytes,
                       std::function<void(ServiceResult<QByteArray>)> completion) = 0;

    // Writes the answer to a new file at `destination` and gives the number of bytes written. The
    // transfer stops as soon as more than `maximumBytes` arrives; on any failure the file is removed.
    virtual void download(const QUrl& url, const QString& destination, qint64 maximumBytes,
                          std::function<void(ServiceResult<qint64>)> completion) = 0;
};

} // namespace vumo::platform
