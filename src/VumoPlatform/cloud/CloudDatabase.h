#pragma once

#include "VumoKit/support/Date.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace vumo::platform {

// A failed request. `code` is set when the database itself refused, with its own error code.
struct CloudError {
    std::optional<std::int64_t> code;
    std::string description;
    friend bool operator==(const CloudError&, const CloudError&) = default;
};

struct CloudRecord {
    std::string recordType;
    std::string recordName;
    std::map<std::string, kit::Date> dateFields;
    friend bool operator==(const CloudRecord&, const CloudRecord&) = default;
};

// The user's private cloud database of a container. Every completion runs once, on the main thread.
class CloudDatabase {
public:
    // Account states as the database reports them; other values may arrive.
    enum AccountStatus : std::int64_t {
        couldNotDetermine = 0,
        available = 1,
        restricted = 2,
        noAccount = 3,
        temporarilyUnavailable = 4,
    };
    using AccountStatusCompletion = std::function<void(std::variant<std::int64_t, CloudError>)>;
    // No error means the request succeeded.
    using Completion = std::function<void(std::optional<CloudError>)>;

    virtual ~CloudDatabase() = default;

    // Whether this copy of the application may use a cloud database at all.
    virtual bool isEntitled() const = 0;
    virtual void accountStatus(const std::string& containerID, AccountStatusCompletion completion) = 0;
    virtual void saveRecord(const std::string& containerID, const CloudRecord& record,
                            Completion completion) = 0;
    virtual void fetchRecord(const std::string& containerID, const std::string& recordName,
                             Completion completion) = 0;
    virtual void deleteRecord(const std::string& containerID, const std::string& recordName,
                              Completion completion) = 0;
};

} // namespace vumo::platform
