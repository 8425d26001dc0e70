#pragma once

#include "VumoPlatform/cloud/CloudDatabase.h"

namespace vumo::platform {

// Until a cloud mirror is configured there is no database: nothing is entitled and every request
// fails without reaching anything.
class UnconfiguredCloudDatabase final : public CloudDatabase {
public:
    bool isEntitled() const override { return false; }
    void accountStatus(const std::string& containerID, AccountStatusCompletion completion) override;
    void saveRecord(const std::string& containerID, const CloudRecord& record,
                    Completion completion) override;
    void fetchRecord(const std::string& containerID, const std::string& recordName,
                     Completion completion) override;
    void deleteRecord(const std::string& containerID, const std::string& recordName,
                      Completion completion) override;
};

} // namespace vumo::platform
