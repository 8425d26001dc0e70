#pragma once

#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace vumo::platform {

// Why the cloud database could not be used. The kinds are what the account check and the mirror tell
// apart; `message` is the server's or libpq's own text, never holding a password.
struct CloudServerError {
    enum class Kind {
        unreachable,        // no server answers at the address (libpq's ping)
        startingOrStopping, // the server answers but refuses connections for now
        noAccount,          // no password in the keyring, or the server refused it
        restricted, // connected, but the mirror's tables cannot be written (standby, read-only, no privilege)
        quotaExceeded,        // the server's disk is full
        invalidConfiguration, // the address is not usable as given (for example it holds a password)
        failed,               // anything else
    };

    Kind kind = Kind::failed;
    QString message;
    QString sqlState; // the server's error code when it gave one ("53100")

    friend bool operator==(const CloudServerError&, const CloudServerError&) = default;
};

template <typename T>
using CloudServerResult = std::variant<T, CloudServerError>;

// One record as the server keeps it in a zone of the container.
struct CloudServerRecord {
    QString recordType; // the record kind's name; "VumoProbe" for the probe
    QString recordName; // the global name every device knows the record by
    // On a push: the changed fields only, each with the time it was changed where known (the server
    // merges them into what it holds by mergePushedFields: for one field the later edit wins). On a
    // fetch: every field the server holds.
    QJsonObject fields;
    // Deleted for good: later changes to the record are dropped, and devices delete their row.
    bool tombstone = false;
    // A deletion by duplicate removal: applies only while this record lives, else the server issues
    // the deleted record again so every device gets it back.
    std::optional<QString> keptInstead;
    // The change token the server gave the record's last change (fetches only).
    std::int64_t changeToken = 0;

    friend bool operator==(const CloudServerRecord&, const CloudServerRecord&) = default;
};

// The changes of a zone after a token, oldest first, and the newest token among them.
struct CloudServerChanges {
    std::vector<CloudServerRecord> records;
    std::int64_t newestToken = 0;

    friend bool operator==(const CloudServerChanges&, const CloudServerChanges&) = default;
};

// The user's own cloud database, as the mirror and the probe use it: records kept in zones of one
// container, each change stamped with a rising change token so a device fetches exactly what it has
// not seen. Main thread: every call returns at once and its completion runs later on the main
// thread, never after the server object is gone. The database work itself never runs on the main
// thread.
class CloudRecordServer {
public:
    enum class AccountStatus { available, restricted, noAccount, temporarilyUnavailable };

    virtual ~CloudRecordServer() = default;

    // Connects (again), making the mirror's tables on first use, and listens for other devices'
    // pushes. Reconnects after a loss, backing off up to 60 s.
    virtual void start() = 0;
    virtual void stop() = 0;
    // Whether the database can be used, and why not. An unreachable server is an error, not a status.
    virtual void accountStatus(std::function<void(CloudServerResult<AccountStatus>)> completion) = 0;
    // Writes the changes of one zone in one transaction, tokens committed in order, then tells every
    // listening device. Answers the newest token given.
    virtual void push(const QString& zone, std::vector<CloudServerRecord> changes,
                      std::function<void(CloudServerResult<std::int64_t>)> completion) = 0;
    virtual void fetchChanges(const QString& zone, std::int64_t afterToken,
                              std::function<void(CloudServerResult<CloudServerChanges>)> completion) = 0;
    // Called on the main thread when another device pushed to `zone`, and after every (re)connection
    // with an empty zone (anything may have changed meanwhile).
    virtual void setOnRemoteChange(std::function<void(const QString& zone)> handler) = 0;
    // Called on the main thread when the connection was lost or regained.
    virtual void setOnConnectionChange(std::function<void(bool connected)> handler) = 0;
    // Called on the main thread after every attempt to listen for other devices' pushes: with none
    // when this device now hears them, else with why not.
    virtual void setOnListenOutcome(std::function<void(const std::optional<CloudServerError>&)> handler) = 0;
};

} // namespace vumo::platform
