/*
 * Runs size-limited HTTP GETs through Qt Network and hands back either the body or the number of
 * bytes saved to a file. Both public calls build a shared Transfer whose `finish` closure wraps
 * the caller's completion, then pass it to start(), which checks the address and connects the
 * reply's signals. Data from the reply goes through one handler that counts it against the limit.
 * Breaking a rule records a refusal and aborts the reply, and the finished handler then picks the
 * error to report and posts `finish`. Posted work first checks `m_alive`, which the destructor
 * drops.
 */
#include "VumoPlatform/downloads/linux/QtDownloader.h"

#include "VumoPlatform/network/ConnectionFailure.h"
#include "VumoPlatform/network/JsonHttpClient.h"
#include "VumoPlatform/network/SecureAddress.h"
#include "VumoPlatform/runtime/MainThread.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace vumo::platform {

namespace {

ServiceError downloadError(long code, const QString& description, const QString& detail) {
    return {QString::fromLatin1(Downloader::errorDomain), code, description, detail};
}

} // namespace

// One request's progress; the body goes to memory for a fetch and to `file` for a download.
struct QtDownloader::Transfer {
    // Inclusive: an answer of exactly this many bytes is accepted.
    qint64 maximumBytes = 0;
    // Counted from zero again after each accepted redirect; a successful download reports this
    // value.
    qint64 received = 0;
    QByteArray body;
    // Null for a fetch; the handlers test it to choose between file and memory.
    std::unique_ptr<QFile> file;
    std::optional<ServiceError> refusal; // why the transfer was cut short by us
    // A null argument means success.
    std::function<void(const ServiceError*)> finish;
};

QtDownloader::QtDownloader() = default;

// Members are destroyed in reverse order of declaration, so without the explicit reset `m_network`
// would go while `m_alive` still looked valid to the finished handler.
QtDownloader::~QtDownloader() {
    // Before the network manager goes: deleting its replies may still emit their signals.
    m_alive.reset();
}

void QtDownloader::fetch(const QUrl& url, qint64 maximumBytes,
                         std::function<void(ServiceResult<QByteArray>)> completion) {
    auto transfer = std::make_shared<Transfer>();
    transfer->maximumBytes = maximumBytes;
    // The transfer owns this closure, so a strong pointer back to it would be a cycle and neither
    // would be freed. The lambda that start() posts holds the transfer while `finish` runs, so the
    // lock succeeds there.
    transfer->finish = [transfer = std::weak_ptr<Transfer>(transfer),
                        completion = std::move(completion)](const ServiceError* error) {
        const auto held = transfer.lock();
        if (error != nullptr) {
            completion(*error);
        } else {
            completion(held ? held->body : QByteArray());
        }
    };
    start(url, transfer);
}

void QtDownloader::download(const QUrl& url, const QString& destination, qint64 maximumBytes,
                            std::function<void(ServiceResult<qint64>)> completion) {
    auto transfer = std::make_shared<Transfer>();
    transfer->maximumBytes = maximumBytes;
    transfer->file = std::make_unique<QFile>(destination);
    // Opened before any request is made, so a destination that cannot be written costs no network
    // traffic. An existing file is emptied.
    if (!transfer->file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const ServiceError error =
            downloadError(fileErrorCode, QStringLiteral("The download could not be saved."),
                          QStringLiteral("%1: %2").arg(destination, transfer->file->errorString()));
        // Posted rather than called, so the completion does not run before download() has
        // returned. `finish` is not set yet, hence the direct use of `completion`.
        postTo(QCoreApplication::instance(),
               [alive = std::weak_ptr<const int>(m_alive), error, completion = std::move(completion)] {
                   if (!alive.expired()) {
                       completion(error);
                   }
               });
        return;
    }
    transfer->finish = [transfer = std::weak_ptr<Transfer>(transfer), destination,
                        completion = std::move(completion)](const ServiceError* error) {
        const auto held = transfer.lock();
        if (held && held->file) {
            held->file->close();
        }
        // Also reached when start() refuses the address: the empty file opened by download() is
        // removed here.
        if (error != nullptr || !held) {
            QFile::remove(destination);
            completion(error != nullptr ? *error
                                        : downloadError(fileErrorCode, QStringLiteral("The download failed."),
                                                        destination));
            return;
        }
        completion(held->received);
    };
    start(url, transfer);
}

void QtDownloader::start(const QUrl& url, std::shared_ptr<Transfer> transfer) {
    const std::weak_ptr<const int> alive = m_alive;
    if (!isSecureOrLoopback(url)) {
        const ServiceError error = downloadError(
            insecureAddressCode, QStringLiteral("Only HTTPS addresses may be used."),
            QStringLiteral("refused %1: not HTTPS and not a loopback address").arg(url.toString()));
        postTo(QCoreApplication::instance(), [alive, transfer, error] {
            if (!alive.expired()) {
                transfer->finish(&error);
            }
        });
        return;
    }
    if (!m_network) {
        m_network = std::make_unique<QNetworkAccessManager>();
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, JsonHttpClient::userAgent());
    // Under this policy Qt announces each redirect and waits for redirectAllowed() before
    // following it.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(maximumRedirects);
    request.setTransferTimeout(idleTimeoutMilliseconds);
    QNetworkReply* reply = m_network->get(request);

    // Aborting finishes the reply at once; what arrived so far is dropped.
    const auto refuse = [transfer, reply](ServiceError why) {
        // Must be set before abort(), which emits finished at once: that handler reads the
        // refusal, and `take` returns early because of it.
        transfer->refusal = std::move(why);
        transfer->body.clear();
        reply->abort();
    };
    const auto oversized = [transfer] {
        return downloadError(oversizedCode, QStringLiteral("The answer is larger than expected."),
                             QStringLiteral("more than %1 bytes").arg(transfer->maximumBytes));
    };
    // Runs for every readyRead and once more from the finished handler, to collect what is left.
    const auto take = [transfer, reply, refuse, oversized] {
        if (transfer->refusal) {
            return;
        }
        const QByteArray chunk = reply->readAll();
        transfer->received += chunk.size();
        // Checked before the chunk is stored. With a limit of 100 and 60 bytes received, a chunk
        // of 50 makes 110 and is refused, so those 50 bytes reach neither file nor memory.
        if (transfer->received > transfer->maximumBytes) {
            refuse(oversized());
            return;
        }
        if (transfer->file) {
            if (transfer->file->write(chunk) != chunk.size()) {
                refuse(downloadError(fileErrorCode, QStringLiteral("The download could not be saved."),
                                     transfer->file->errorString()));
            }
        } else {
            transfer->body += chunk;
        }
    };

    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, transfer, refuse](const QUrl& target) {
        const QUrl from = reply->url();
        if (!isAcceptableRedirect(from, target)) {
            refuse(downloadError(
                refusedRedirectCode, QStringLiteral("The server redirected to an unsafe address."),
                QStringLiteral("refused redirect from %1 to %2").arg(from.toString(), target.toString())));
            return;
        }
        // Whatever the redirecting answer carried is not part of the body.
        transfer->received = 0;
        transfer->body.clear();
        // The file is emptied together with the counter, so the size reported at the end matches
        // what was written.
        if (transfer->file) {
            transfer->file->resize(0);
            transfer->file->seek(0);
        }
        emit reply->redirectAllowed();
    });
    // A declared length over the limit ends the transfer without waiting for the body. A
    // redirect's length describes its own body, not the final answer, so it is ignored; an answer
    // without a length is left to the count in `take`.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, transfer, refuse, oversized] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool redirecting = status >= 300 && status < 400;
        if (!transfer->refusal && !redirecting && length.isValid() &&
            length.toLongLong() > transfer->maximumBytes) {
            refuse(oversized());
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, take);
    QObject::connect(reply, &QNetworkReply::finished, m_network.get(), [alive, reply, transfer, take] {
        // Deleting the network manager can abort running replies and bring control here while the
        // downloader is being destroyed.
        if (alive.expired()) {
            return;
        }
        // Deferred, because the reply is still emitting this signal.
        reply->deleteLater();
        take();
        // Read after the last `take`, which may itself refuse. It outranks the reply's own error,
        // which after an abort would only say that the operation was cancelled.
        std::optional<ServiceError> error = transfer->refusal;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QString address = reply->request().url().toString();
        // Tested before reply->error(), since Qt reports such statuses as errors too; this way a
        // 404 reaches the caller as code 404.
        if (!error && status >= 400) {
            error = ServiceError{QString::fromLatin1(errorDomain), status,
                                 QStringLiteral("The server answered with HTTP status %1.").arg(status),
                                 QStringLiteral("GET %1: HTTP %2").arg(address).arg(status)};
        }
        if (!error && reply->error() != QNetworkReply::NoError) {
            const bool connection = isConnectionFailure(reply->error());
            error = ServiceError{connection ? QString::fromLatin1(ServiceError::networkDomain)
                                            : QString::fromLatin1(errorDomain),
                                 reply->error(),
                                 connection ? QStringLiteral("The connection to the server failed.")
                                            : QStringLiteral("The download failed."),
                                 QStringLiteral("GET %1: %2").arg(address, reply->errorString())};
        }
        // QFile buffers writes, so a full disk may show only here, while it can still be reported
        // as a failure.
        if (!error && transfer->file && !transfer->file->flush()) {
            error = downloadError(fileErrorCode, QStringLiteral("The download could not be saved."),
                                  transfer->file->errorString());
        }
        // Posted, so the completion never runs inside the reply's own signal.
        postTo(QCoreApplication::instance(), [alive, transfer, error] {
            if (!alive.expired()) {
                // The pointer refers to the lambda's own copy of the error and is valid only
                // during this call.
                transfer->finish(error ? &*error : nullptr);
            }
        });
    });
}

} // namespace vumo::platform
