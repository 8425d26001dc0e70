/*
 * Runs GET requests and turns each ending into either a JSON object or one error. A shared
 * Transfer links the reply's handlers and the timer: they gather the body in it, or mark why they
 * cut the request short. The finished handler passes it to outcome(), which picks the result, and
 * then posts the completion. The timer, the finished handler and the posted call first check a
 * weak handle on the client, which expires when the destructor starts.
 */
#include "VumoPlatform/network/JsonHttpClient.h"

#include "VumoPlatform/network/ConnectionFailure.h"
#include "VumoPlatform/runtime/MainThread.h"
#include "VumoPlatform/runtime/QtScheduler.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace vumo::platform {

namespace {

// What one request has gathered so far, and why it was cut short.
struct Transfer {
    QByteArray body;
    bool oversized = false;
    bool timedOut = false;
    Scheduler::TimerId timer = 0;
};

// The order of the tests matters. An abort leaves the reply with a cancellation error, which would
// pass for a connection failure if the two flags were not looked at first. The HTTP status comes
// before reply.error() because Qt reports a status such as 404 as a network error too. The body is
// parsed only once all of these have passed.
ServiceResult<QJsonObject> outcome(const QString& serviceDomain, const QNetworkReply& reply,
                                   const Transfer& transfer) {
    const QString address = reply.request().url().toString();
    const auto failure = [&](const QString& domain, long code, const QString& description,
                             const QString& detail) {
        // Both values go in through one arg() call, so a percent escape in the address, such as
        // %2F, is not taken for the placeholder %2.
        return ServiceError{domain, code, description, QStringLiteral("GET %1: %2").arg(address, detail)};
    };
    const QString network = QString::fromLatin1(ServiceError::networkDomain);

    if (transfer.oversized) {
        return failure(
            serviceDomain, JsonHttpClient::oversizedAnswerCode,
            QStringLiteral("The service's answer is larger than 1 MiB."),
            QStringLiteral("answer refused after %1 bytes").arg(JsonHttpClient::maximumAnswerBytes));
    }
    if (transfer.timedOut) {
        return failure(
            network, QNetworkReply::TimeoutError, QStringLiteral("The service did not answer in time."),
            QStringLiteral("no complete answer within %1 ms").arg(JsonHttpClient::timeoutMilliseconds));
    }
    // Reads as 0 when no HTTP answer arrived, so such a failure falls through to the network error
    // below.
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 400) {
        return failure(serviceDomain, status,
                       QStringLiteral("The service answered with HTTP status %1.").arg(status),
                       QStringLiteral("HTTP %1 %2")
                           .arg(status)
                           .arg(reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()));
    }
    if (reply.error() != QNetworkReply::NoError) {
        // Errors that are not the connection's stay in the service's domain, for instance a
        // redirect from HTTPS to HTTP, which the policy set in get() refuses.
        const bool connection = isConnectionFailure(reply.error());
        return failure(
            connection ? network : serviceDomain, reply.error(),
            connection ? QStringLiteral("The connection to the service failed.")
                       : QStringLiteral("The request to the service failed."),
            QStringLiteral("%1 (network error %2)").arg(reply.errorString()).arg(int(reply.error())));
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(transfer.body, &parseError);
    // An empty body fails here too, as it is not valid JSON.
    if (parseError.error != QJsonParseError::NoError) {
        return failure(serviceDomain, JsonHttpClient::malformedAnswerCode,
                       QStringLiteral("The service's answer is not JSON."),
                       QStringLiteral("%1 at byte %2 of %3")
                           .arg(parseError.errorString())
                           .arg(parseError.offset)
                           .arg(transfer.body.size()));
    }
    // An array such as [1, 2] parses without error but is still refused.
    if (!document.isObject()) {
        return failure(serviceDomain, JsonHttpClient::malformedAnswerCode,
                       QStringLiteral("The service's answer is not a JSON object."),
                       QStringLiteral("the top level is not an object"));
    }
    return document.object();
}

} // namespace

// m_scheduler is a reference bound to *m_ownScheduler when none is given, so m_ownScheduler must
// stay declared before it.
JsonHttpClient::JsonHttpClient(QString serviceDomain, Scheduler* scheduler)
    : m_serviceDomain(std::move(serviceDomain)),
      m_ownScheduler(scheduler != nullptr ? nullptr : std::make_unique<QtScheduler>()),
      m_scheduler(scheduler != nullptr ? *scheduler : *m_ownScheduler) {}

JsonHttpClient::~JsonHttpClient() {
    // Before the network manager goes: deleting its replies may still emit their signals.
    m_alive.reset();
}

QByteArray JsonHttpClient::userAgent() {
    return QByteArrayLiteral("VumoNotch/" VUMO_VERSION);
}

void JsonHttpClient::get(const QUrl& url, std::function<void(ServiceResult<QJsonObject>)> completion) {
    if (!m_network) {
        m_network = std::make_unique<QNetworkAccessManager>();
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    request.setRawHeader("Accept", "application/json");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = m_network->get(request);

    auto transfer = std::make_shared<Transfer>();
    const std::weak_ptr<const int> alive = m_alive;
    // Aborting finishes the reply at once; the body is dropped so no more than the limit is held.
    const auto refuse = [transfer, reply] {
        // Set before abort(), because the finished handler runs inside that call and reads the
        // flag.
        transfer->oversized = true;
        transfer->body.clear();
        reply->abort();
    };

    // The scheduler takes seconds, so 15000 ms becomes 15.0. A scheduler passed in outlives the
    // client and may fire after it is gone, hence both the weak handle and the guarded pointer.
    transfer->timer =
        m_scheduler.scheduleOnce(timeoutMilliseconds / 1000.0, [alive, transfer, guarded = QPointer(reply)] {
            if (!alive.expired() && guarded) {
                transfer->timedOut = true;
                guarded->abort();
            }
        });
    // Refuses on the declared length, before the body is downloaded. An answer that declares none
    // is caught by the count in the readyRead handler.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, transfer, refuse] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!transfer->oversized && length.isValid() && length.toLongLong() > maximumAnswerBytes) {
            refuse();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, transfer, refuse] {
        if (transfer->oversized) {
            return;
        }
        transfer->body += reply->readAll();
        // Exactly 1048576 bytes are still accepted; one more is refused.
        if (transfer->body.size() > maximumAnswerBytes) {
            refuse();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, m_network.get(),
                     [this, alive, reply, transfer, completion = std::move(completion)]() mutable {
                         if (alive.expired()) {
                             return;
                         }
                         // After a timeout this runs inside the timer's own callback, since
                         // abort() was called there.
                         m_scheduler.cancel(transfer->timer);
                         reply->deleteLater();
                         // Picks up bytes not yet read and applies the limit once more; there is
                         // nothing left to abort by now. A refused body stays empty.
                         if (!transfer->oversized) {
                             transfer->body += reply->readAll();
                             if (transfer->body.size() > maximumAnswerBytes) {
                                 transfer->oversized = true;
                                 transfer->body.clear();
                             }
                         }
                         // Posted, so the completion never runs inside the reply's own signal and
                         // may destroy this client.
                         postTo(m_network.get(), [alive, completion = std::move(completion),
                                                  result = outcome(m_serviceDomain, *reply, *transfer)] {
                             // Checked again because the client may be destroyed between posting
                             // and running. The result was worked out beforehand, as the reply is
                             // already due for deletion.
                             if (!alive.expired()) {
                                 completion(result);
                             }
                         });
                     });
}

} // namespace vumo::platform
