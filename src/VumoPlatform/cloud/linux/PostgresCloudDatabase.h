#pragma once

#include "VumoPlatform/cloud/CloudDatabase.h"

namespace vumo::platform {

class PostgresRecordServer;

// The reachability probe's database on the cloud record server: its records live in the default
// zone, their dates as JSON numbers of seconds since 2001, and a deleted one leaves no row behind.
class PostgresCloudDatabase final : public CloudDatabase {
public:
    static constexpr const char* zone = "_defaultZone";

    // `server` must outlive this object.
    explicit PostgresCloudDatabase(PostgresRecordServer& server) : m_server(server) {}

    bool isEntitled() const override;
    void accountStatus(const std::string& containerID, AccountStatusCompletion completion) override;
    void saveRecord(const std::string& containerID, const CloudRecord& record,
                    Completion completion) override;
    void fetchRecord(const std::string& containerID, const std::string& recordName,
                     Completion completion) override;
    void deleteRecord(const std::string& containerID, const std::string& recordName,
                      Completion completion) override;

private:
    PostgresRecordServer& m_server;
};

} // namespace vumo::platform
