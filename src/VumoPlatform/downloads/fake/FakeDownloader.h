#pragma once

#include "VumoPlatform/downloads/Downloader.h"

#include <QFile>
#include <QMap>

#include <vector>

namespace vumo::platform {

// Answers held until the test delivers them: every request waits in `pending` until answer() or
// fail() completes it, so a test can look at the state in between. A download writes the body it is
// given to the destination, or stops at the limit like the real one.
class FakeDownloader final : public Downloader {
public:
    struct Request {
        QUrl url;
        qint64 maximumBytes = 0;
        QString destination; // empty for a fetch
        std::function<void(ServiceResult<QByteArray>)> fetched;
        std::function<void(ServiceResult<qint64>)> downloaded;
    };

    void fetch(const QUrl& url, qint64 maximumBytes,
               std::function<void(ServiceResult<QByteArray>)> completion) override {
        pending.push_back({url, maximumBytes, {}, std::move(completion), {}});
        ++requestCount;
    }

    void download(const QUrl& url, const QString& destination, qint64 maximumBytes,
                  std::function<void(ServiceResult<qint64>)> completion) override {
        pending.push_back({url, maximumBytes, destination, {}, std::move(completion)});
        ++requestCount;
    }

    // Completes the oldest pending request with `body`.
    void answer(const QByteArray& body) {
        Request request = take();
        if (request.fetched) {
            if (body.size() > request.maximumBytes) {
                request.fetched(oversized());
            } else {
                request.fetched(body);
            }
            return;
        }
        QFile file(request.destination);
        if (body.size() > request.maximumBytes) {
            QFile::remove(request.destination);
            request.downloaded(oversized());
            return;
        }
        file.open(QIODevice::WriteOnly);
        file.write(body);
        file.close();
        request.downloaded(qint64(body.size()));
    }

    void fail(const ServiceError& error) {
        Request request = take();
        if (request.fetched) {
            request.fetched(error);
        } else {
            request.downloaded(error);
        }
    }

    std::vector<Request> pending;
    int requestCount = 0;

private:
    Request take() {
        Request request = std::move(pending.front());
        pending.erase(pending.begin());
        return request;
    }
    static ServiceError oversized() {
        return {QString::fromLatin1(errorDomain), oversizedCode, QStringLiteral("too large"),
                QStringLiteral("too large")};
    }
};

} // namespace vumo::platform
