#pragma once

#include "VumoPlatform/network/ServiceError.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace vumo::platform {

class Scheduler;

// GET requests to a JSON web service. Every request names the application and its version in its
// User-Agent, ends after 15 s, and refuses an answer larger than 1 MiB. Main thread: `get` returns at
// once and its completion runs later on the main thread, never after the client is destroyed.
class JsonHttpClient {
public:
    static constexpr int timeoutMilliseconds = 15'000;
    static constexpr qint64 maximumAnswerBytes = 1 << 20;
    // Codes of failures in the service's domain that carry no HTTP status.
    static constexpr long malformedAnswerCode = 1;
    static constexpr long oversizedAnswerCode = 2;

    // `serviceDomain` is the domain of failures that are not the connection's. The time limit runs
    // on `scheduler` when one is given (it must outlive the client), else on the event loop.
    explicit JsonHttpClient(QString serviceDomain, Scheduler* scheduler = nullptr);
    ~JsonHttpClient();
    JsonHttpClient(const JsonHttpClient&) = delete;
    JsonHttpClient& operator=(const JsonHttpClient&) = delete;

    // The answer's top-level JSON object, or why there is none.
    void get(const QUrl& url, std::function<void(ServiceResult<QJsonObject>)> completion);

    // "VumoNotch/<version>".
    static QByteArray userAgent();

private:
    QString m_serviceDomain;
    std::unique_ptr<Scheduler> m_ownScheduler;
    Scheduler& m_scheduler;
    // Completions and timers hold this weakly, so none runs once the client is gone.
    std::shared_ptr<const int> m_alive = std::make_shared<const int>(0);
    std::unique_ptr<QNetworkAccessManager> m_network; // made on first use
};

} // namespace vumo::platform
