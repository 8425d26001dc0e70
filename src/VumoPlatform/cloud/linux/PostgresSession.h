#pragma once

#include "VumoPlatform/cloud/CloudRecordServer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

typedef struct pg_conn PGconn;

namespace vumo::platform {

class SecretStore;

// The database side of the cloud record server: a command connection, a listening connection and
// every statement. Blocking; used only on the server's queue thread, except wake().
class PostgresSession {
public:
    static constexpr int connectTimeoutSeconds = 10;
    static constexpr int statementTimeoutMilliseconds = 15'000;

    PostgresSession(QString url, QString applicationName, SecretStore& secrets);
    ~PostgresSession();
    PostgresSession(const PostgresSession&) = delete;
    PostgresSession& operator=(const PostgresSession&) = delete;

    // Checks the address before anything uses it: one holding a password is never used.
    void configure();
    const std::optional<CloudServerError>& configurationError() const { return m_configurationError; }

    CloudServerResult<CloudRecordServer::AccountStatus> accountStatus();
    CloudServerResult<std::int64_t> push(const QString& container, const QString& zone,
                                         const std::vector<CloudServerRecord>& changes);
    CloudServerResult<CloudServerChanges> fetchChanges(const QString& container, const QString& zone,
                                                       std::int64_t afterToken);
    // A live record (not a tombstone), or none.
    CloudServerResult<std::optional<CloudServerRecord>>
    fetchRecord(const QString& container, const QString& zone, const QString& recordName);
    // Removes the row itself, leaving no tombstone; whether there was one.
    CloudServerResult<bool> deleteRecord(const QString& container, const QString& zone,
                                         const QString& recordName);

    // Makes the command connection (and the tables) and a listening connection.
    std::optional<CloudServerError> openListener();
    // Waits up to `timeoutMs` for other devices' notifications or a wake-up, adding the zones pushed to
    // in `container` to `zones`. False when the listening connection was lost (it is closed then).
    bool waitForNotifications(const QString& container, int timeoutMs, QStringList& zones);
    void closeListener();
    void closeAll();
    // Any thread: ends a wait at once.
    void wake();

private:
    template <typename T, typename Op>
    CloudServerResult<T> withCommandConnection(Op op);
    CloudServerResult<PGconn*> connect();
    void ensureSchema(PGconn* conn);
    void closeCommand();

    QString m_url;
    QString m_applicationName;
    SecretStore& m_secrets;
    std::optional<CloudServerError> m_configurationError;
    bool m_needsTls = false;
    bool m_urlNamesTlsMode = false;
    bool m_urlNamesRootCertificate = false;
    PGconn* m_command = nullptr;
    bool m_schemaReady = false;
    PGconn* m_listener = nullptr;
    int m_wakeFd = -1;
};

} // namespace vumo::platform
