/*
 * Translates the probe's requests into calls on the record server and its results back into the
 * probe's terms. Strings and dates are converted on the way in; on the way out a result shrinks to
 * a status code, an error or nothing. No state is kept here, so the completions run when and where
 * the server runs its own.
 */
#include "VumoPlatform/cloud/linux/PostgresCloudDatabase.h"

#include "VumoPlatform/cloud/linux/PostgresRecordServer.h"

namespace vumo::platform {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// Only the message crosses over; the error's kind and SQL state are dropped.
CloudError cloudError(const CloudServerError& error) {
    return {std::nullopt, error.message.toStdString()};
}

// A success value is ignored, whether it is a save's token or a delete's bool: nothing but an
// error counts as failure.
template <typename T>
std::optional<CloudError> failure(const CloudServerResult<T>& result) {
    if (const auto* error = std::get_if<CloudServerError>(&result)) {
        return cloudError(*error);
    }
    return std::nullopt;
}

} // namespace

// Tells only that an address was given, without connecting, so it can be true while the server is
// out of reach.
bool PostgresCloudDatabase::isEntitled() const {
    return m_server.hasAddress();
}

// The container ID plays no part, as the account is checked for the server as a whole.
void PostgresCloudDatabase::accountStatus(const std::string&, AccountStatusCompletion completion) {
    m_server.accountStatus([completion = std::move(completion)](auto result) {
        if (const auto* error = std::get_if<CloudServerError>(&result)) {
            completion(cloudError(*error));
            return;
        }
        switch (std::get<CloudRecordServer::AccountStatus>(result)) {
        case CloudRecordServer::AccountStatus::available:
            completion(std::int64_t{available});
            return;
        case CloudRecordServer::AccountStatus::restricted:
            completion(std::int64_t{restricted});
            return;
        case CloudRecordServer::AccountStatus::noAccount:
            completion(std::int64_t{noAccount});
            return;
        case CloudRecordServer::AccountStatus::temporarilyUnavailable:
            completion(std::int64_t{temporarilyUnavailable});
            return;
        }
        // Reached only by a value outside the four statuses above, so that the completion still
        // gets an answer.
        completion(std::int64_t{couldNotDetermine});
    });
}

void PostgresCloudDatabase::saveRecord(const std::string& containerID, const CloudRecord& record,
                                       Completion completion) {
    CloudServerRecord change;
    change.recordType = text(record.recordType);
    change.recordName = text(record.recordName);
    // Midnight UTC on 2 January 2001 becomes 86400. No edit times go along, so the merge on the
    // server goes by arrival and the latest save wins.
    for (const auto& [name, date] : record.dateFields) {
        change.fields.insert(text(name), date.secondsSinceReferenceDate());
    }
    m_server.pushTo(text(containerID), QString::fromLatin1(zone), {change},
                    [completion = std::move(completion)](auto result) { completion(failure(result)); });
}

void PostgresCloudDatabase::fetchRecord(const std::string& containerID, const std::string& recordName,
                                        Completion completion) {
    m_server.fetchRecord(text(containerID), QString::fromLatin1(zone), text(recordName),
                         [completion = std::move(completion), recordName](auto result) {
                             // An error and a missing record are different results of the server,
                             // but both end as an error here. A found record is reported only as
                             // success; its fields are not handed on.
                             if (auto error = failure(result)) {
                                 completion(error);
                             } else if (!std::get<std::optional<CloudServerRecord>>(result)) {
                                 completion(CloudError{std::nullopt, "Record not found: " + recordName});
                             } else {
                                 completion(std::nullopt);
                             }
                         });
}

void PostgresCloudDatabase::deleteRecord(const std::string& containerID, const std::string& recordName,
                                         Completion completion) {
    // Does not push a tombstone, since that would make the server drop later saves under the same
    // name.
    m_server.deleteRecord(text(containerID), QString::fromLatin1(zone), text(recordName),
                          [completion = std::move(completion)](auto result) { completion(failure(result)); });
}

} // namespace vumo::platform
