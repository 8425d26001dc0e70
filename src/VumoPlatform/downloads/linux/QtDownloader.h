#pragma once

#include "VumoPlatform/downloads/Downloader.h"

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace vumo::platform {

// Downloads through Qt Network. A transfer that moves no data for 30 s is given up.
class QtDownloader final : public Downloader {
public:
    static constexpr int idleTimeoutMilliseconds = 30'000;
    static constexpr int maximumRedirects = 5;

    QtDownloader();
    ~QtDownloader() override;
    QtDownloader(const QtDownloader&) = delete;
    QtDownloader& operator=(const QtDownloader&) = delete;

    void fetch(const QUrl& url, qint64 maximumBytes,
               std::function<void(ServiceResult<QByteArray>)> completion) override;
    void download(const QUrl& url, const QString& destination, qint64 maximumBytes,
                  std::function<void(ServiceResult<qint64>)> completion) override;

private:
    struct Transfer;
    void start(const QUrl& url, std::shared_ptr<Transfer> transfer);

    // Completions hold this weakly, so none runs once the downloader is gone.
    std::shared_ptr<const int> m_alive = std::make_shared<const int>(0);
    std::unique_ptr<QNetworkAccessManager> m_network; // made on first use
};

} // namespace vumo::platform
