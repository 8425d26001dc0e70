/*
 * Keeps records of named containers and zones in PostgreSQL tables and tells other devices of
 * changes through LISTEN/NOTIFY. configure() comes first: it judges the address, and connect()
 * answers the error it stored in place of connecting. Reads and writes share one command
 * connection, which withCommandConnection() opens when needed, brings to the right schema and
 * replaces once if it was lost. openListener() sets up a second connection that
 * waitForNotifications() polls together with an eventfd, so wake() can end a wait. Inside, a
 * failed statement travels as a SqlFailure exception; callers get a CloudServerError.
 */
#include "VumoPlatform/cloud/linux/PostgresSession.h"

#include "VumoPlatform/cloud/CloudFieldMerge.h"
#include "VumoPlatform/secrets/SecretStore.h"
#include "VumoPlatform/support/Logging.h"

#include <QJsonDocument>
#include <QLibrary>
#include <QStringList>

#include <libpq-fe.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace vumo::platform {

namespace {

using Kind = CloudServerError::Kind;

// LISTEN takes a name, not a parameter, so openListener() spells this one out in its statement.
// Both have to change together, or pushes would notify a channel nobody hears.
const char* const channel = "vumo_changes";
// ensureSchema() refuses a database whose stored version is higher: 2 is turned away, while 1, or
// 0 for an empty version table, is accepted. The script there writes the 1 as a literal, so a new
// version has to be changed in both places.
constexpr int schemaVersion = 1;
// Without a CA the server's name cannot be checked; libpq 15 has no "system" shorthand.
const char* const systemCertificates = "/etc/ssl/certs/ca-certificates.crt";

// libpq, with OpenSSL, Kerberos and LDAP behind it, costs a session without a cloud database about
// four megabytes; it is loaded when the first session is configured. The functions this file calls.
struct LibPq {
    // decltype does not evaluate its operand, so these members take their exact signatures from
    // the libpq header without making the program link against the library. A further function
    // needs a member here and a resolve() line in loadLibPq().
    decltype(&::PQbackendPID) PQbackendPID;
    decltype(&::PQclear) PQclear;
    decltype(&::PQcmdTuples) PQcmdTuples;
    decltype(&::PQconnectdbParams) PQconnectdbParams;
    decltype(&::PQconnectionNeedsPassword) PQconnectionNeedsPassword;
    decltype(&::PQconnectionUsedPassword) PQconnectionUsedPassword;
    decltype(&::PQconninfoFree) PQconninfoFree;
    decltype(&::PQconninfoParse) PQconninfoParse;
    decltype(&::PQconsumeInput) PQconsumeInput;
    decltype(&::PQerrorMessage) PQerrorMessage;
    decltype(&::PQexec) PQexec;
    decltype(&::PQexecParams) PQexecParams;
    decltype(&::PQfinish) PQfinish;
    decltype(&::PQfreemem) PQfreemem;
    decltype(&::PQgetvalue) PQgetvalue;
    decltype(&::PQnotifies) PQnotifies;
    decltype(&::PQntuples) PQntuples;
    decltype(&::PQpingParams) PQpingParams;
    decltype(&::PQresultErrorField) PQresultErrorField;
    decltype(&::PQresultStatus) PQresultStatus;
    decltype(&::PQsetNoticeProcessor) PQsetNoticeProcessor;
    decltype(&::PQsetnonblocking) PQsetnonblocking;
    decltype(&::PQsocket) PQsocket;
    decltype(&::PQstatus) PQstatus;
    decltype(&::PQtransactionStatus) PQtransactionStatus;
};

// F is deduced from the LibPq member passed in, so the cast always gives the type that member was
// declared with. A missing symbol answers false, which ends the && chain in loadLibPq() at that
// name.
template <typename F>
bool resolve(QLibrary& library, const char* name, F& function) {
    function = reinterpret_cast<F>(library.resolve(name));
    return function != nullptr;
}

// All or nothing: one missing function makes the whole library count as absent, so code that holds
// a LibPq can call each member without a null check.
std::optional<LibPq> loadLibPq() {
    // Asks for major version 5, whose interface the header's declarations describe. The QLibrary
    // object goes away at the end of this function, but its destructor does not unload the
    // library, so the addresses stay valid.
    QLibrary library(QStringLiteral("pq"), 5);
    LibPq functions{};
    const bool resolved =
        library.load() && resolve(library, "PQbackendPID", functions.PQbackendPID) &&
        resolve(library, "PQclear", functions.PQclear) &&
        resolve(library, "PQcmdTuples", functions.PQcmdTuples) &&
        resolve(library, "PQconnectdbParams", functions.PQconnectdbParams) &&
        resolve(library, "PQconnectionNeedsPassword", functions.PQconnectionNeedsPassword) &&
        resolve(library, "PQconnectionUsedPassword", functions.PQconnectionUsedPassword) &&
        resolve(library, "PQconninfoFree", functions.PQconninfoFree) &&
        resolve(library, "PQconninfoParse", functions.PQconninfoParse) &&
        resolve(library, "PQconsumeInput", functions.PQconsumeInput) &&
        resolve(library, "PQerrorMessage", functions.PQerrorMessage) &&
        resolve(library, "PQexec", functions.PQexec) &&
        resolve(library, "PQexecParams", functions.PQexecParams) &&
        resolve(library, "PQfinish", functions.PQfinish) &&
        resolve(library, "PQfreemem", functions.PQfreemem) &&
        resolve(library, "PQgetvalue", functions.PQgetvalue) &&
        resolve(library, "PQnotifies", functions.PQnotifies) &&
        resolve(library, "PQntuples", functions.PQntuples) &&
        resolve(library, "PQpingParams", functions.PQpingParams) &&
        resolve(library, "PQresultErrorField", functions.PQresultErrorField) &&
        resolve(library, "PQresultStatus", functions.PQresultStatus) &&
        resolve(library, "PQsetNoticeProcessor", functions.PQsetNoticeProcessor) &&
        resolve(library, "PQsetnonblocking", functions.PQsetnonblocking) &&
        resolve(library, "PQsocket", functions.PQsocket) &&
        resolve(library, "PQstatus", functions.PQstatus) &&
        resolve(library, "PQtransactionStatus", functions.PQtransactionStatus);
    if (!resolved) {
        qCWarning(platformLog) << "The PostgreSQL client library could not be loaded:"
                               << library.errorString();
        return std::nullopt;
    }
    return functions;
}

// Loads libpq for good on first use; none when it cannot be loaded. Any thread.
const std::optional<LibPq>& libPq() {
    // The language runs this initialiser once, even when several threads arrive together. A
    // failure is remembered too, so a library installed later is found only after a restart.
    static const std::optional<LibPq> loaded = loadLibPq();
    return loaded;
}

CloudServerError libPqMissing() {
    return {Kind::invalidConfiguration,
            QStringLiteral(
                "The PostgreSQL client library (libpq5) is missing; the cloud database cannot be used"),
            {}};
}

// Only once libPq() has answered: configure() and connect() ask it first, and everything else works
// on a connection.
const LibPq& pq() {
    // Dereferencing an empty optional is undefined behaviour, which is why the order described
    // above matters.
    return *libPq();
}

// A statement that failed; caught where the session answers, never leaving this file.
struct SqlFailure {
    CloudServerError error;
};

struct ResultDeleter {
    // Runs only for a non-null result, as unique_ptr does not call its deleter on null.
    void operator()(PGresult* r) const { pq().PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// libpq ends its messages with a line break and puts hints on lines of their own ("…failed: No such
// file or directory" then "\tIs the server running…?"); logs and reports keep one line per event.
QString oneLine(const char* message) {
    QStringList lines = QString::fromUtf8(message).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& line : lines) {
        line = line.trimmed();
    }
    // Lines holding only blanks pass SkipEmptyParts and become empty through trimmed(), so they
    // are dropped here; otherwise the join would leave double spaces.
    lines.removeAll(QString());
    return lines.join(QLatin1Char(' '));
}

// Sorts server errors by their five-character SQLSTATE. The group mapped to restricted matters
// beyond the message, as accountStatus() turns that kind into a status instead of an error. An
// empty state, as when libpq itself raised the failure, ends as failed.
Kind kindOfSqlState(const QString& state) {
    if (state == QLatin1String("53100")) {
        return Kind::quotaExceeded;
    }
    if (state == QLatin1String("42501") || state == QLatin1String("25006")) {
        return Kind::restricted;
    }
    return Kind::failed;
}

// Runs one statement with text parameters; throws SqlFailure when it did not succeed.
Result exec(PGconn* conn, const char* sql, std::initializer_list<QByteArray> params = {}) {
    // Holds bare pointers into the caller's byte arrays, which live until the call to exec() ends.
    // The values travel apart from the SQL text, so a quote in a record name cannot change the
    // statement.
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params) {
        values.push_back(p.constData());
    }
    // Without parameters a script of several statements may run in one go.
    Result result(values.empty() ? pq().PQexec(conn, sql)
                                 : pq().PQexecParams(conn, sql, int(values.size()), nullptr, values.data(),
                                                     nullptr, nullptr, 0));
    // A null result, which libpq gives when it runs out of memory or cannot send, reads as a fatal
    // error here and takes the failure path below.
    const auto status = pq().PQresultStatus(result.get());
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        return result;
    }
    // Looked at before the SQLSTATE, because once the connection is gone the cause is the lost
    // link, whatever state the result may carry.
    if (pq().PQstatus(conn) == CONNECTION_BAD) {
        throw SqlFailure{{Kind::unreachable, oneLine(pq().PQerrorMessage(conn)), {}}};
    }
    const QString state = QString::fromLatin1(pq().PQresultErrorField(result.get(), PG_DIAG_SQLSTATE));
    // Null when the failure did not come from the server; the connection's own message stands in
    // for it then.
    const char* primary = pq().PQresultErrorField(result.get(), PG_DIAG_MESSAGE_PRIMARY);
    throw SqlFailure{{kindOfSqlState(state), oneLine(primary ? primary : pq().PQerrorMessage(conn)), state}};
}

QByteArray number(std::int64_t n) {
    return QByteArray::number(qlonglong(n));
}

// Results arrive as text, since exec() asks for text format. SQL NULL comes as an empty string and
// reads as 0.
std::int64_t int64At(const Result& r, int row, int column) {
    return std::strtoll(pq().PQgetvalue(r.get(), row, column), nullptr, 10);
}

// PostgreSQL writes booleans as "t" and "f" in text format; SQL NULL is an empty string and so
// reads as false.
bool boolAt(const Result& r, int row, int column) {
    return pq().PQgetvalue(r.get(), row, column)[0] == 't';
}

QString textAt(const Result& r, int row, int column) {
    return QString::fromUtf8(pq().PQgetvalue(r.get(), row, column));
}

// The stored fields; a value that is not a JSON object (written by something else) reads as none.
QJsonObject fieldsAt(const Result& r, int row, int column) {
    const auto document = QJsonDocument::fromJson(QByteArray(pq().PQgetvalue(r.get(), row, column)));
    return document.isObject() ? document.object() : QJsonObject();
}

// Columns: record_type, record_name, fields, tombstone, change_token.
CloudServerRecord recordAt(const Result& r, int row) {
    // Columns are read by position, so the select lists in fetchChanges() and fetchRecord() must
    // both keep the order given above.
    CloudServerRecord record;
    record.recordType = textAt(r, row, 0);
    record.recordName = textAt(r, row, 1);
    record.fields = fieldsAt(r, row, 2);
    record.tombstone = boolAt(r, row, 3);
    record.changeToken = int64At(r, row, 4);
    return record;
}

// Takes the place of libpq's default processor, which prints to stderr. The IF NOT EXISTS
// statements in ensureSchema() raise such notices when an object is already there.
void ignoreNotice(void*, const char*) {}

// Tells a Unix socket from a network host by libpq's own convention: a leading slash is a folder,
// a leading @ an abstract socket, and an empty entry means the default. "/run/postgresql" is a
// socket, "db1" is not.
bool isSocketFolder(const char* host) {
    return host == nullptr || host[0] == '\0' || host[0] == '/' || host[0] == '@';
}

} // namespace

// Only creates the eventfd; nothing is parsed or connected yet. It is non-blocking, so reading it
// when nobody has woken the session returns at once. If it cannot be created the value is -1,
// which poll() skips and wake() and the destructor check for.
PostgresSession::PostgresSession(QString url, QString applicationName, SecretStore& secrets)
    : m_url(std::move(url)), m_applicationName(std::move(applicationName)), m_secrets(secrets),
      m_wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

PostgresSession::~PostgresSession() {
    closeAll();
    if (m_wakeFd >= 0) {
        ::close(m_wakeFd);
    }
}

// Leaves either m_configurationError, which then answers every operation, or the three flags that
// tell connect() which TLS defaults to add. It contacts no server.
void PostgresSession::configure() {
    if (m_url.isEmpty()) {
        m_configurationError = {
            Kind::invalidConfiguration, QStringLiteral("No cloud database is configured"), {}};
        return;
    }
    if (!libPq()) {
        m_configurationError = libPqMissing();
        return;
    }
    char* parseError = nullptr;
    // Lists every keyword libpq knows and fills in no defaults, so a non-null val means the
    // address itself sets that keyword.
    PQconninfoOption* options = pq().PQconninfoParse(m_url.toUtf8().constData(), &parseError);
    if (options == nullptr) {
        // libpq's message may quote the address, which must not reach a log.
        pq().PQfreemem(parseError);
        m_configurationError = {
            Kind::invalidConfiguration,
            QStringLiteral("The cloud database address is not a valid PostgreSQL address"),
            {}};
        // Nothing needs the address after this point: with m_configurationError set, connect()
        // returns before it reads m_url.
        m_url.fill(QChar(u'\0'));
        m_url.clear();
        return;
    }
    bool holdsPassword = false;
    // Starts true and is cleared by the first network host. "host=/run/postgresql,db1" lists two
    // hosts, and db1 alone makes it false, because libpq may end up on either of them.
    bool allSockets = true;
    for (PQconninfoOption* o = options; o->keyword != nullptr; ++o) {
        const QByteArray keyword(o->keyword);
        if (keyword == "password" && o->val != nullptr) {
            holdsPassword = true;
        } else if (keyword == "host" || keyword == "hostaddr") {
            if (keyword == "hostaddr" && o->val != nullptr && o->val[0] != '\0') {
                // hostaddr is a numeric network address, so TCP is used even if the host beside it
                // looks like a socket folder.
                allSockets = false;
            } else if (keyword == "host" && o->val != nullptr) {
                for (const QByteArray& host : QByteArray(o->val).split(',')) {
                    allSockets = allSockets && isSocketFolder(host.constData());
                }
            }
        } else if (keyword == "sslmode" && o->val != nullptr) {
            m_urlNamesTlsMode = true;
        } else if (keyword == "sslrootcert" && o->val != nullptr) {
            m_urlNamesRootCertificate = true;
        }
    }
    pq().PQconninfoFree(options);
    if (holdsPassword) {
        m_configurationError = {
            Kind::invalidConfiguration,
            QStringLiteral("The cloud database address must not contain a password; keep it in the keyring"),
            {}};
        m_url.fill(QChar(u'\0'));
        m_url.clear();
        return;
    }
    m_needsTls = !allSockets;
}

// Opens one connection, for the command or the listener side alike, and hands it to the caller,
// who must end it with PQfinish. On each failing path it is ended here and only an error comes
// back. The password is fetched anew each time, so one changed in the store counts from the next
// connection on.
CloudServerResult<PGconn*> PostgresSession::connect() {
    if (m_configurationError) {
        return *m_configurationError;
    }
    if (!libPq()) {
        return libPqMissing();
    }
    const QByteArray url = m_url.toUtf8();
    const QByteArray applicationName = m_applicationName.toUtf8();
    // Settings before the address are defaults the address may override; those after it are ours.
    std::vector<const char*> keywords{"connect_timeout", "keepalives", "keepalives_idle",
                                      "keepalives_interval", "keepalives_count"};
    // The byte arrays for the address, name, timeout and password are kept in locals because
    // `values` holds only pointers into them, and both the connect and the ping call read those.
    const QByteArray timeout = QByteArray::number(connectTimeoutSeconds);
    std::vector<const char*> values{timeout.constData(), "1", "30", "10", "3"};
    // verify-full checks the certificate chain and that the certificate names this host. The mode
    // and the certificate file are defaulted separately: an address that sets only sslmode still
    // gets the system's authorities.
    if (m_needsTls && !m_urlNamesTlsMode) {
        keywords.push_back("sslmode");
        values.push_back("verify-full");
    }
    if (m_needsTls && !m_urlNamesRootCertificate) {
        keywords.push_back("sslrootcert");
        values.push_back(systemCertificates);
    }
    keywords.push_back("dbname");
    values.push_back(url.constData());
    keywords.push_back("application_name");
    values.push_back(applicationName.constData());
    // The index at which a password pair would start; the ping further down cuts both lists off
    // here.
    const std::size_t withoutPassword = keywords.size();

    std::optional<QString> password = m_secrets.password(m_url);
    QByteArray secret = password ? password->toUtf8() : QByteArray();
    if (password) {
        password->fill(QChar(u'\0'));
        keywords.push_back("password");
        values.push_back(secret.constData());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    // The final 1 lets libpq expand the dbname value as a whole connection string, so the address
    // is applied at its place in the list, between the defaults and our own settings.
    PGconn* conn = pq().PQconnectdbParams(keywords.data(), values.data(), 1);
    // libpq has made its own copy by now. The password entry in `values` still points at this
    // buffer, so the buffer must stay alive even though it is only zeros.
    secret.fill('\0');

    if (conn != nullptr && pq().PQstatus(conn) == CONNECTION_OK) {
        pq().PQsetNoticeProcessor(conn, ignoreNotice, nullptr);
        try {
            // SET accepts no parameters, set_config() does; `false` makes the value last for the
            // session and not just one transaction. Without the limit a stuck statement could hold
            // up whoever waits for this session.
            exec(conn, "SELECT set_config('statement_timeout', $1, false)",
                 {QByteArray::number(statementTimeoutMilliseconds)});
            return conn;
        } catch (const SqlFailure& failure) {
            pq().PQfinish(conn);
            return failure.error;
        }
    }
    const QString message = conn != nullptr ? oneLine(pq().PQerrorMessage(conn))
                                            : QStringLiteral("Out of memory while connecting");
    // Both answers and the message are read before PQfinish frees the connection. The first flag
    // means the server wanted a password and none was there, the second that one was used in an
    // attempt that failed; both are reported as noAccount.
    const bool refusedPassword = conn != nullptr && (pq().PQconnectionNeedsPassword(conn) != 0 ||
                                                     pq().PQconnectionUsedPassword(conn) != 0);
    pq().PQfinish(conn);
    if (refusedPassword) {
        return CloudServerError{Kind::noAccount, message, {}};
    }
    // Ends both lists before the password. The ping learns whether a server accepts connections
    // without needing a valid login. When no password was added, this slot already holds the
    // closing null.
    keywords[withoutPassword] = nullptr;
    values[withoutPassword] = nullptr;
    switch (pq().PQpingParams(keywords.data(), values.data(), 1)) {
    case PQPING_NO_RESPONSE:
        return CloudServerError{Kind::unreachable, message, {}};
    case PQPING_REJECT:
        return CloudServerError{Kind::startingOrStopping, message, {}};
    // Among others, the server answered that it accepts connections, so the failure has another
    // cause, for example a database that does not exist.
    default:
        return CloudServerError{Kind::failed, message, {}};
    }
}

// Checks the version or creates the tables, in one transaction, so other devices see the whole
// schema or none of it. A failing statement throws with the transaction still open;
// withCommandConnection() rolls it back.
void PostgresSession::ensureSchema(PGconn* conn) {
    exec(conn, "BEGIN");
    // Two devices starting on an empty database would otherwise both create the tables.
    exec(conn, "SELECT pg_advisory_xact_lock(hashtext('vumo_mirror_schema'))");
    // to_regclass() gives NULL for an unknown table where a plain query would fail and abort the
    // transaction.
    const Result exists = exec(conn, "SELECT to_regclass('vumo_mirror_meta') IS NOT NULL");
    if (boolAt(exists, 0, 0)) {
        const Result version = exec(conn, "SELECT coalesce(max(version), 0) FROM vumo_mirror_meta");
        if (int64At(version, 0, 0) > schemaVersion) {
            // Ends the transaction, and with it the advisory lock, before throwing, so other
            // devices need not wait. m_schemaReady stays false, so the next operation looks at the
            // version again.
            exec(conn, "ROLLBACK");
            throw SqlFailure{
                {Kind::failed, QStringLiteral("The cloud database was made by a newer VumoNotch"), {}}};
        }
    } else {
        // Passed without parameters, which is what allows several statements in one call. The
        // version table has no IF NOT EXISTS because its absence was just established under the
        // lock.
        exec(conn, R"sql(
            CREATE TABLE vumo_mirror_meta (version integer NOT NULL);
            CREATE TABLE IF NOT EXISTS vumo_records (
                container text NOT NULL,
                zone text NOT NULL,
                record_type text NOT NULL,
                record_name text NOT NULL,
                fields jsonb NOT NULL DEFAULT '{}',
                change_token bigint NOT NULL,
                tombstone boolean NOT NULL DEFAULT false,
                PRIMARY KEY (container, zone, record_name));
            CREATE SEQUENCE IF NOT EXISTS vumo_change_token;
            CREATE INDEX IF NOT EXISTS vumo_records_changes ON vumo_records (container, zone, change_token);
            INSERT INTO vumo_mirror_meta (version) VALUES (1);
        )sql");
    }
    exec(conn, "COMMIT");
}

void PostgresSession::closeCommand() {
    if (m_command == nullptr) {
        return;
    }
    pq().PQfinish(m_command);
    m_command = nullptr;
    // The schema check belongs to the connection: the next one may reach a database that was
    // emptied or upgraded meanwhile.
    m_schemaReady = false;
}

// Each command operation goes through here. `op` gets a connection with the schema in place and
// either returns a T or throws SqlFailure. The connection stays open afterwards for the next
// operation.
template <typename T, typename Op>
CloudServerResult<T> PostgresSession::withCommandConnection(Op op) {
    // A connection kept from earlier may have been ended by the server meanwhile: one more try on a
    // new connection. Every operation may run twice, as pushes merge and answer the same either way.
    for (int attempt = 0;; ++attempt) {
        // Noted before connecting, as it decides about the retry. A kept connection that fails
        // with attempt 0 is closed and the loop goes round; attempt 1 then starts with fresh true,
        // so a second loss is returned as the error.
        const bool fresh = m_command == nullptr;
        if (fresh) {
            auto connected = connect();
            if (auto* error = std::get_if<CloudServerError>(&connected)) {
                return *error;
            }
            m_command = std::get<PGconn*>(connected);
        }
        try {
            if (!m_schemaReady) {
                ensureSchema(m_command);
                m_schemaReady = true;
            }
            return op(m_command);
        } catch (const SqlFailure& failure) {
            if (pq().PQstatus(m_command) == CONNECTION_BAD) {
                closeCommand();
                if (!fresh && attempt == 0) {
                    continue;
                }
            } else if (pq().PQtransactionStatus(m_command) != PQTRANS_IDLE) {
                // Without this the kept connection would stay in an aborted transaction, where
                // later statements fail, and would hold its advisory lock. It calls PQexec
                // directly because exec() could throw out of this handler; the temporary Result
                // frees the answer.
                Result(pq().PQexec(m_command, "ROLLBACK"));
            }
            return failure.error;
        }
    }
}

// Asks the database whether this login can write: a standby server, a read-only session or one
// missing privilege gives restricted.
CloudServerResult<CloudRecordServer::AccountStatus> PostgresSession::accountStatus() {
    using Status = CloudRecordServer::AccountStatus;
    auto answer = withCommandConnection<Status>([](PGconn* conn) {
        const Result r = exec(conn, R"sql(
            SELECT pg_is_in_recovery()
                OR current_setting('transaction_read_only') = 'on'
                OR NOT has_table_privilege('vumo_records', 'INSERT')
                OR NOT has_table_privilege('vumo_records', 'UPDATE')
                OR NOT has_table_privilege('vumo_records', 'DELETE')
                OR NOT has_sequence_privilege('vumo_change_token', 'USAGE')
        )sql");
        return boolAt(r, 0, 0) ? Status::restricted : Status::available;
    });
    if (const auto* error = std::get_if<CloudServerError>(&answer)) {
        // These three kinds describe the state of the account and become a normal answer. Others,
        // such as unreachable, say nothing about it and are passed on as errors.
        switch (error->kind) {
        case Kind::noAccount:
            return Status::noAccount;
        case Kind::restricted:
            return Status::restricted;
        case Kind::startingOrStopping:
            return Status::temporarilyUnavailable;
        default:
            break;
        }
    }
    return answer;
}

// Applies the whole batch in one transaction and answers the last token it drew. An error at one
// record undoes those before it, through the rollback in withCommandConnection().
CloudServerResult<std::int64_t> PostgresSession::push(const QString& container, const QString& zone,
                                                      const std::vector<CloudServerRecord>& changes) {
    const QByteArray c = container.toUtf8();
    const QByteArray z = zone.toUtf8();
    return withCommandConnection<std::int64_t>([&](PGconn* conn) {
        exec(conn, "BEGIN");
        // Tokens are drawn only under the zone's lock, so they commit in order and a device that
        // fetched up to a token never misses a lower one committed later.
        exec(conn, "SELECT pg_advisory_xact_lock(hashtext($1 || '/' || $2))", {c, z});
        // Stays 0 while changes are dropped, which no real token can be, as the sequence starts at
        // 1. If the first of three changes meets a tombstone and the others draw 41 and 42, the
        // answer is 42.
        std::int64_t newest = 0;
        for (const auto& change : changes) {
            const QByteArray name = change.recordName.toUtf8();
            // The zone lock keeps other pushes from altering this row between this read and the
            // write below.
            const Result stored = exec(conn,
                                       "SELECT tombstone FROM vumo_records "
                                       "WHERE container = $1 AND zone = $2 AND record_name = $3",
                                       {c, z, name});
            const bool exists = pq().PQntuples(stored.get()) > 0;
            if (exists && boolAt(stored, 0, 0)) {
                continue; // deleted for good
            }
            // A deletion that names a record kept in its place counts only while that record is
            // live in the same zone. If it is missing or deleted too, the deletion is dropped, so
            // two devices that each remove the other's copy cannot lose both.
            if (change.tombstone && change.keptInstead) {
                const Result kept = exec(conn,
                                         "SELECT 1 FROM vumo_records WHERE container = $1 AND zone = $2 "
                                         "AND record_name = $3 AND NOT tombstone",
                                         {c, z, change.keptInstead->toUtf8()});
                if (pq().PQntuples(kept.get()) == 0) {
                    if (exists) {
                        // Issued again, so the device that deleted it gets it back.
                        const Result again =
                            exec(conn,
                                 "UPDATE vumo_records SET change_token = nextval('vumo_change_token') "
                                 "WHERE container = $1 AND zone = $2 AND record_name = $3 "
                                 "RETURNING change_token",
                                 {c, z, name});
                        newest = int64At(again, 0, 0);
                    }
                    continue;
                }
            }
            const QByteArray fields = change.tombstone
                                          ? QByteArray("{}")
                                          : QJsonDocument(change.fields).toJson(QJsonDocument::Compact);
            // Inserts or merges in one statement; both ways store the token drawn by nextval. An
            // empty record type keeps the stored one. Stored fields that were not pushed survive,
            // and each pushed field is judged by its time key, the name prefixed with $7. Pushed
            // time 150 against stored 200 leaves the field out; equal times, or a time missing or
            // not a number on either side, let the pushed value in. A time key maps to itself, so
            // it shares its field's fate.
            const Result written = exec(conn, R"sql(
                INSERT INTO vumo_records (container, zone, record_type, record_name, fields, change_token, tombstone)
                VALUES ($1, $2, $3, $4, $5::jsonb, nextval('vumo_change_token'), $6::boolean)
                ON CONFLICT (container, zone, record_name) DO UPDATE SET
                    record_type = CASE WHEN EXCLUDED.record_type = '' THEN vumo_records.record_type
                                       ELSE EXCLUDED.record_type END,
                    fields = CASE WHEN EXCLUDED.tombstone THEN '{}'::jsonb
                                  ELSE vumo_records.fields || coalesce((
                                      -- mergePushedFields: a field (and its time) stays out when both
                                      -- sides carry a time and the stored one is later.
                                      SELECT jsonb_object_agg(pushed.key, pushed.value)
                                      FROM jsonb_each(EXCLUDED.fields) AS pushed,
                                           LATERAL (SELECT CASE WHEN left(pushed.key, length($7::text)) = $7::text
                                                                THEN pushed.key ELSE $7::text || pushed.key END
                                                           AS name) AS time_key
                                      WHERE NOT coalesce(
                                          (CASE WHEN jsonb_typeof(EXCLUDED.fields -> time_key.name) = 'number'
                                                THEN (EXCLUDED.fields ->> time_key.name)::float8 END)
                                          < (CASE WHEN jsonb_typeof(vumo_records.fields -> time_key.name) = 'number'
                                                  THEN (vumo_records.fields ->> time_key.name)::float8 END),
                                          false)), '{}'::jsonb) END,
                    tombstone = EXCLUDED.tombstone,
                    change_token = EXCLUDED.change_token
                RETURNING change_token
            )sql",
                                        {c, z, change.recordType.toUtf8(), name, fields,
                                         change.tombstone ? QByteArray("true") : QByteArray("false"),
                                         QByteArray(editTimePrefix)});
            newest = int64At(written, 0, 0);
        }
        if (newest != 0) {
            // PostgreSQL delivers notifications at commit and discards them on rollback, so a
            // listener that fetches at once finds the rows. One per push is enough, as a fetch
            // brings everything after the device's token.
            exec(conn, "SELECT pg_notify($1, $2)", {channel, c + '/' + z + ':' + number(newest)});
        }
        exec(conn, "COMMIT");
        return newest;
    });
}

// Deleted records come along as tombstones, which is how a deletion reaches other devices.
CloudServerResult<CloudServerChanges>
PostgresSession::fetchChanges(const QString& container, const QString& zone, std::int64_t afterToken) {
    return withCommandConnection<CloudServerChanges>([&](PGconn* conn) {
        const Result rows = exec(conn,
                                 "SELECT record_type, record_name, fields::text, tombstone, change_token "
                                 "FROM vumo_records WHERE container = $1 AND zone = $2 AND change_token > $3 "
                                 "ORDER BY change_token",
                                 {container.toUtf8(), zone.toUtf8(), number(afterToken)});
        CloudServerChanges changes;
        // With no rows the caller gets its own token back and never moves backwards.
        changes.newestToken = afterToken;
        const int count = pq().PQntuples(rows.get());
        changes.records.reserve(count);
        for (int row = 0; row < count; ++row) {
            changes.records.push_back(recordAt(rows, row));
        }
        if (count > 0) {
            // The rows are sorted by token, so the last one holds the highest: after 40, rows 41
            // and 45 give 45, and the next fetch starts beyond that.
            changes.newestToken = changes.records.back().changeToken;
        }
        return changes;
    });
}

CloudServerResult<std::optional<CloudServerRecord>>
PostgresSession::fetchRecord(const QString& container, const QString& zone, const QString& recordName) {
    return withCommandConnection<std::optional<CloudServerRecord>>(
        [&](PGconn* conn) -> std::optional<CloudServerRecord> {
            const Result rows =
                exec(conn,
                     "SELECT record_type, record_name, fields::text, tombstone, change_token "
                     "FROM vumo_records WHERE container = $1 AND zone = $2 AND record_name = $3 "
                     "AND NOT tombstone",
                     {container.toUtf8(), zone.toUtf8(), recordName.toUtf8()});
            // The primary key allows at most one row. A deleted record and one that never existed
            // both answer none.
            if (pq().PQntuples(rows.get()) == 0) {
                return std::nullopt;
            }
            return recordAt(rows, 0);
        });
}

// Draws no token and sends no notification, so neither fetchChanges() nor a listener learns of the
// removal.
CloudServerResult<bool> PostgresSession::deleteRecord(const QString& container, const QString& zone,
                                                      const QString& recordName) {
    return withCommandConnection<bool>([&](PGconn* conn) {
        const Result r =
            exec(conn, "DELETE FROM vumo_records WHERE container = $1 AND zone = $2 AND record_name = $3",
                 {container.toUtf8(), zone.toUtf8(), recordName.toUtf8()});
        // libpq gives the number of affected rows as text, here "0" or "1".
        return std::strcmp(pq().PQcmdTuples(r.get()), "0") != 0;
    });
}

// Replaces a listener that may still be open and returns none on success. After an error no
// listener is open, and waitForNotifications() answers false until a later call succeeds.
std::optional<CloudServerError> PostgresSession::openListener() {
    closeListener();
    // The command connection first: it makes the tables a device needs before it hears of changes.
    auto ready = withCommandConnection<bool>([](PGconn*) { return true; });
    if (auto* error = std::get_if<CloudServerError>(&ready)) {
        return *error;
    }
    auto connected = connect();
    if (auto* error = std::get_if<CloudServerError>(&connected)) {
        return *error;
    }
    PGconn* conn = std::get<PGconn*>(connected);
    try {
        exec(conn, "LISTEN vumo_changes");
    } catch (const SqlFailure& failure) {
        pq().PQfinish(conn);
        return failure.error;
    }
    pq().PQsetnonblocking(conn, 1);
    // Set only once LISTEN has succeeded, so a non-null m_listener means the channel is being
    // heard.
    m_listener = conn;
    return std::nullopt;
}

// Waits once, for at most timeoutMs, and adds the zones that changed to `zones` without clearing
// it. False means there is no listening connection and openListener() is needed; true only means
// that listening can go on, also after a timeout or a wake() with no zones found.
bool PostgresSession::waitForNotifications(const QString& container, int timeoutMs, QStringList& zones) {
    if (m_listener == nullptr) {
        return false;
    }
    pollfd fds[2] = {{pq().PQsocket(m_listener), POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    const int ready = ::poll(fds, 2, timeoutMs);
    if (ready < 0 && errno != EINTR) {
        return true;
    }
    // One read resets the counter, however many wakes it gathered. Left unread, it would make each
    // later poll() return at once.
    if ((fds[1].revents & POLLIN) != 0) {
        eventfd_t ignored = 0;
        eventfd_read(m_wakeFd, &ignored);
    }
    // A timeout, a wake or an interrupted poll ends here. Hang-up and error flags also make
    // revents non-zero, so a broken connection goes on to the check below.
    if (fds[0].revents == 0) {
        return true;
    }
    if (pq().PQconsumeInput(m_listener) == 0 || pq().PQstatus(m_listener) == CONNECTION_BAD) {
        closeListener();
        return false;
    }
    // Without a command connection the 0 matches no server process, and all notifications count as
    // news.
    const int ownPid = m_command != nullptr ? pq().PQbackendPID(m_command) : 0;
    const QString prefix = container + QLatin1Char('/');
    while (PGnotify* notify = pq().PQnotifies(m_listener)) {
        // "<container>/<zone>:<token>"; our own pushes come back too and are no news.
        const QString payload = QString::fromUtf8(notify->extra);
        // Searched from the end because a zone may itself contain a colon. With container "c1" the
        // prefix has 3 characters; in "c1/notes:42" the colon is at 8, so the zone is the 5
        // characters from 3, "notes". A payload without a colon gives -1 and is passed over.
        const int colon = payload.lastIndexOf(QLatin1Char(':'));
        if (notify->be_pid != ownPid && payload.startsWith(prefix) && colon >= prefix.size()) {
            const QString zone = payload.mid(prefix.size(), colon - prefix.size());
            // Several pushes to one zone need a single fetch, so each zone is listed once and the
            // token is not used.
            if (!zones.contains(zone)) {
                zones << zone;
            }
        }
        // libpq hands each notification over to the caller, including those skipped above.
        pq().PQfreemem(notify);
    }
    return true;
}

// Does nothing when no listener is open, so openListener() and closeAll() can call it without
// checking.
void PostgresSession::closeListener() {
    if (m_listener == nullptr) {
        return;
    }
    pq().PQfinish(m_listener);
    m_listener = nullptr;
}

void PostgresSession::closeAll() {
    closeListener();
    closeCommand();
}

// Touches only the eventfd and no connection, so another thread may call it while
// waitForNotifications() is blocked. A wake that comes before the poll is not lost: the counter
// stays above zero and that poll returns at once.
void PostgresSession::wake() {
    if (m_wakeFd >= 0) {
        eventfd_write(m_wakeFd, 1);
    }
}

} // namespace vumo::platform
