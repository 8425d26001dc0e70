#pragma once

#include "VumoPlatform/cloud/CloudRecordServer.h"
#include "VumoPlatform/runtime/MainThread.h"
#include "VumoPlatform/runtime/Scheduler.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"

#include <atomic>
#include <memory>

namespace vumo::platform {

class PostgresSession;
class SecretStore;

// The cloud record server on the user's own PostgreSQL database (libpq). `url` is a libpq address
// without a password (an address holding one is refused and never used); the password comes from
// `secrets` under that address, for each connection. TCP addresses are checked against the system's
// certificate authorities unless the address names its own sslmode. Every statement runs on a queue
// of its own; other devices' pushes arrive through LISTEN/NOTIFY on a connection kept for that.
// `applicationName` names this server's sessions on the database. Back-off timers run on
// `scheduler` when one is given (it must outlive the server), else on the event loop.
class PostgresRecordServer final : public CloudRecordServer {
public:
    // A lost or refused connection is tried again every second for its first minute, so a server that
    // restarts or a network that returns is heard again within a second; then after 2, 4, 8 … seconds,
    // at most a minute apart.
    static constexpr int quickRetries = 60;
    static constexpr kit::TimeInterval longestBackOff = 60;

    PostgresRecordServer(QString url, QString container, QString applicationName, SecretStore& secrets,
                         Scheduler* scheduler = nullptr);
    // Waits for the statement in progress, which the connection and statement time limits bound.
    ~PostgresRecordServer() override;
    PostgresRecordServer(const PostgresRecordServer&) = delete;
    PostgresRecordServer& operator=(const PostgresRecordServer&) = delete;

    const QString& container() const { return m_container; }
    // Whether the address can be used at all (it is checked off the main thread); none when it can.
    // The server need not be reachable.
    void checkConfiguration(std::function<void(std::optional<CloudServerError>)> completion);
    bool hasAddress() const { return m_hasAddress; }

    void start() override;
    void stop() override;
    void accountStatus(std::function<void(CloudServerResult<AccountStatus>)> completion) override;
    // Answers 0 when every change was dropped.
    void push(const QString& zone, std::vector<CloudServerRecord> changes,
              std::function<void(CloudServerResult<std::int64_t>)> completion) override;
    void fetchChanges(const QString& zone, std::int64_t afterToken,
                      std::function<void(CloudServerResult<CloudServerChanges>)> completion) override;
    void setOnRemoteChange(std::function<void(const QString& zone)> handler) override;
    void setOnConnectionChange(std::function<void(bool connected)> handler) override;
    void setOnListenOutcome(std::function<void(const std::optional<CloudServerError>&)> handler) override;

    // Single records in a container of the caller's choosing, for the reachability probe.
    void pushTo(const QString& container, const QString& zone, std::vector<CloudServerRecord> changes,
                std::function<void(CloudServerResult<std::int64_t>)> completion);
    // A live record, or none.
    void fetchRecord(const QString& container, const QString& zone, const QString& recordName,
                     std::function<void(CloudServerResult<std::optional<CloudServerRecord>>)> completion);
    // Removes the row itself, leaving no tombstone for other devices; whether there was one.
    void deleteRecord(const QString& container, const QString& zone, const QString& recordName,
                      std::function<void(CloudServerResult<bool>)> completion);

private:
    // Runs `work` on the queue and its answer on the main thread, while this server lives.
    template <typename T, typename Work>
    void perform(Work work, std::function<void(CloudServerResult<T>)> completion);
    void connectListener();
    void listen(unsigned generation, LifetimeGuard::Handle handle);
    void listenerConnected(unsigned generation, std::optional<CloudServerError> error);
    void listenerLost(unsigned generation);
    void setConnected(bool connected);
    void retryLater();

    QString m_container;
    bool m_hasAddress;
    std::unique_ptr<Scheduler> m_ownScheduler;
    Scheduler& m_scheduler;
    std::function<void(const QString&)> m_onRemoteChange;
    std::function<void(bool)> m_onConnectionChange;
    std::function<void(const std::optional<CloudServerError>&)> m_onListenOutcome;
    bool m_started = false;
    bool m_connected = false;
    // Retries since the connection was last made or lost.
    int m_retries = 0;
    Scheduler::TimerId m_retry = 0;
    // Which start() the listening belongs to; a stop or a new start makes older loops end.
    std::atomic<unsigned> m_generation = 0;
    std::atomic<bool> m_closing = false;
    // Used only on the queue; it and the guard outlive the queue, which is destroyed (joined) first.
    std::unique_ptr<PostgresSession> m_session;
    LifetimeGuard m_guard;
    ThreadSerialQueue m_queue;
};

} // namespace vumo::platform
