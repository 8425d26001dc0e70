/*
 * Keeps the blocking database session on one queue and brings its results back to the main thread.
 * Statements go through `perform`; listening is a chain of short waits on the same queue, which
 * new work interrupts with `wake`. A connection attempt leads to `listenerConnected`, then to
 * `listen` or a delayed retry, and a lost connection starts over. `m_generation` ties these steps
 * together: it is raised on each attempt, on stop and on destruction, and a step carrying an older
 * number gives up.
 */
#include "VumoPlatform/cloud/linux/PostgresRecordServer.h"

#include "VumoPlatform/cloud/linux/PostgresSession.h"
#include "VumoPlatform/runtime/QtScheduler.h"
#include "VumoPlatform/support/Logging.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace vumo::platform {

namespace {

// How long the listening loop waits before it lets queued statements run; a new statement wakes it
// at once, so this only bounds how late a stop is noticed.
constexpr int listenSliceMilliseconds = 250;

} // namespace

PostgresRecordServer::PostgresRecordServer(QString url, QString container, QString applicationName,
                                           SecretStore& secrets, Scheduler* scheduler)
    : m_container(std::move(container)), m_hasAddress(!url.isEmpty()),
      m_ownScheduler(scheduler != nullptr ? nullptr : std::make_unique<QtScheduler>()),
      m_scheduler(scheduler != nullptr ? *scheduler : *m_ownScheduler),
      m_session(std::make_unique<PostgresSession>(std::move(url), std::move(applicationName), secrets)),
      m_queue("app.tolvane.notch.cloud") {
    // Queued before anything else, so the session is configured by the time a statement or the
    // listener uses it.
    m_queue.async([session = m_session.get()] { session->configure(); });
}

PostgresRecordServer::~PostgresRecordServer() {
    // Set before the close is queued, so that work still waiting returns without using the
    // session. The raised generation ends the listening chain, and `wake` cuts short a wait that
    // would hold up the close.
    m_closing = true;
    ++m_generation;
    m_scheduler.cancel(m_retry);
    m_queue.async([session = m_session.get()] { session->closeAll(); });
    m_session->wake();
}

// Runs `work` on the queue and posts its result to the main thread through the guard's handle.
// Once the server is closing, the work is skipped and its completion is not called.
template <typename T, typename Work>
void PostgresRecordServer::perform(Work work, std::function<void(CloudServerResult<T>)> completion) {
    m_queue.async([this, handle = m_guard.handle(), work = std::move(work),
                   completion = std::move(completion)]() mutable {
        if (m_closing) {
            return;
        }
        CloudServerResult<T> result = work(*m_session);
        handle.postToMain(
            [completion = std::move(completion), result = std::move(result)] { completion(result); });
    });
    // Without this, the statement could sit behind a listening wait for up to 250 ms.
    m_session->wake();
}

void PostgresRecordServer::start() {
    if (m_started) {
        return;
    }
    m_started = true;
    m_retries = 0;
    connectListener();
}

void PostgresRecordServer::stop() {
    if (!m_started) {
        return;
    }
    m_started = false;
    // Makes a connection attempt or listening step still under way count as outdated when it
    // reports back.
    ++m_generation;
    m_scheduler.cancel(m_retry);
    m_retry = 0;
    m_queue.async([session = m_session.get()] { session->closeAll(); });
    m_session->wake();
    // Reports the loss only if a connection had been reported.
    setConnected(false);
}

void PostgresRecordServer::connectListener() {
    // Example: start takes 1, stop makes it 2 and a second start takes 3. The first attempt's late
    // result carries 1 and is dropped, although `m_started` is true again.
    const unsigned generation = ++m_generation;
    m_queue.async([this, generation, handle = m_guard.handle()] {
        // Checked before connecting too, so an attempt overtaken by a stop does not open a
        // listener after the close.
        if (m_closing || generation != m_generation) {
            return;
        }
        auto error = m_session->openListener();
        handle.postToMain([this, generation, error] { listenerConnected(generation, error); });
    });
    m_session->wake();
}

void PostgresRecordServer::listenerConnected(unsigned generation, std::optional<CloudServerError> error) {
    if (!m_started || generation != m_generation) {
        return;
    }
    if (m_onListenOutcome) {
        m_onListenOutcome(error);
    }
    if (error) {
        // Said when the server is first out of reach and at each slower retry, not every second.
        if (m_retries == 0 || m_retries >= quickRetries) {
            qCWarning(platformLog) << "cloud database: cannot connect:" << error->message;
        }
        // An unusable address stays unusable; nothing to retry.
        if (error->kind != CloudServerError::Kind::invalidConfiguration) {
            retryLater();
        }
        return;
    }
    m_retries = 0;
    setConnected(true);
    // Anything may have changed while no one listened.
    if (m_onRemoteChange) {
        m_onRemoteChange(QString());
    }
    // A handler above may have called `stop`; the old generation passed here then ends the chain
    // at its first check.
    listen(generation, m_guard.handle());
}

// Does one wait per queued task and then queues itself again, instead of looping, so statements
// queued meanwhile get their turn. The handle is passed along because the later rounds are started
// from the queue, away from the main thread.
void PostgresRecordServer::listen(unsigned generation, LifetimeGuard::Handle handle) {
    m_queue.async([this, generation, handle] {
        if (m_closing || generation != m_generation) {
            return;
        }
        QStringList zones;
        const bool alive = m_session->waitForNotifications(m_container, listenSliceMilliseconds, zones);
        if (!zones.isEmpty()) {
            handle.postToMain([this, generation, zones] {
                for (const QString& zone : zones) {
                    // Checked for each zone, since the handler for one may stop the server before
                    // the next is told.
                    if (generation == m_generation && m_onRemoteChange) {
                        m_onRemoteChange(zone);
                    }
                }
            });
        }
        if (!alive) {
            // Ends the chain by not queuing another wait; zones heard in this last one were posted
            // before the loss.
            handle.postToMain([this, generation] { listenerLost(generation); });
            return;
        }
        listen(generation, handle);
    });
}

void PostgresRecordServer::listenerLost(unsigned generation) {
    if (!m_started || generation != m_generation) {
        return;
    }
    qCWarning(platformLog) << "cloud database: lost the connection; trying again";
    setConnected(false);
    // Brings back the one-second retries, however slow the earlier ones had become.
    m_retries = 0;
    retryLater();
}

// The first `quickRetries` delays are 1 s. When `m_retries` equals `quickRetries`, `slow` is 1 and
// the delay 2 s, then 4, 8 and so on up to `longestBackOff`. The cap also holds once the power
// overflows to infinity.
void PostgresRecordServer::retryLater() {
    // Leaves at most one retry pending.
    m_scheduler.cancel(m_retry);
    const int slow = m_retries - quickRetries + 1;
    const kit::TimeInterval delay = slow <= 0 ? 1.0 : std::min(std::ldexp(1.0, slow), longestBackOff);
    ++m_retries;
    m_retry = m_scheduler.scheduleOnce(delay, [this] {
        // The timer has fired, so its id must not be cancelled later; 0 stands for no pending
        // retry.
        m_retry = 0;
        if (m_started) {
            connectListener();
        }
    });
}

// Passes on changes only, so a row of failed retries reports a single loss.
void PostgresRecordServer::setConnected(bool connected) {
    if (m_connected == connected) {
        return;
    }
    m_connected = connected;
    if (m_onConnectionChange) {
        m_onConnectionChange(connected);
    }
}

void PostgresRecordServer::accountStatus(std::function<void(CloudServerResult<AccountStatus>)> completion) {
    perform<AccountStatus>([](PostgresSession& session) { return session.accountStatus(); },
                           std::move(completion));
}

void PostgresRecordServer::push(const QString& zone, std::vector<CloudServerRecord> changes,
                                std::function<void(CloudServerResult<std::int64_t>)> completion) {
    pushTo(m_container, zone, std::move(changes), std::move(completion));
}

// Takes the container as an argument, so the probe can write outside the mirror's own container
// through the same session.
void PostgresRecordServer::pushTo(const QString& container, const QString& zone,
                                  std::vector<CloudServerRecord> changes,
                                  std::function<void(CloudServerResult<std::int64_t>)> completion) {
    perform<std::int64_t>([container, zone, changes = std::move(changes)](
                              PostgresSession& session) { return session.push(container, zone, changes); },
                          std::move(completion));
}

void PostgresRecordServer::fetchChanges(
    const QString& zone, std::int64_t afterToken,
    std::function<void(CloudServerResult<CloudServerChanges>)> completion) {
    // The container is copied into the work, so the queue does not read the member.
    perform<CloudServerChanges>(
        [container = m_container, zone, afterToken](PostgresSession& session) {
            return session.fetchChanges(container, zone, afterToken);
        },
        std::move(completion));
}

// An empty optional means there is no such record, which is a successful answer and not an error.
void PostgresRecordServer::fetchRecord(
    const QString& container, const QString& zone, const QString& recordName,
    std::function<void(CloudServerResult<std::optional<CloudServerRecord>>)> completion) {
    perform<std::optional<CloudServerRecord>>(
        [container, zone, recordName](PostgresSession& session) {
            return session.fetchRecord(container, zone, recordName);
        },
        std::move(completion));
}

void PostgresRecordServer::deleteRecord(const QString& container, const QString& zone,
                                        const QString& recordName,
                                        std::function<void(CloudServerResult<bool>)> completion) {
    perform<bool>([container, zone, recordName](
                      PostgresSession& session) { return session.deleteRecord(container, zone, recordName); },
                  std::move(completion));
}

void PostgresRecordServer::setOnRemoteChange(std::function<void(const QString& zone)> handler) {
    m_onRemoteChange = std::move(handler);
}

void PostgresRecordServer::setOnConnectionChange(std::function<void(bool connected)> handler) {
    m_onConnectionChange = std::move(handler);
}

void PostgresRecordServer::setOnListenOutcome(
    std::function<void(const std::optional<CloudServerError>&)> handler) {
    m_onListenOutcome = std::move(handler);
}

// Goes round `perform` because the answer is an optional error and not a result. The error is read
// on the queue, after the constructor's `configure`, and only its copy travels to the main thread.
void PostgresRecordServer::checkConfiguration(
    std::function<void(std::optional<CloudServerError>)> completion) {
    m_queue.async([this, handle = m_guard.handle(), completion = std::move(completion)]() mutable {
        handle.postToMain([completion = std::move(completion), error = m_session->configurationError()] {
            completion(error);
        });
    });
    m_session->wake();
}

} // namespace vumo::platform
