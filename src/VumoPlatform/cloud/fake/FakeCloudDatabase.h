/*
 * A scripted cloud database: the caller sets the answers beforehand, runs the code under test and
 * then reads the logs. A request is logged first and then completed before the call returns, so no
 * event loop is needed. Nothing links the requests to one another: a fetch answers from
 * `fetchError`, whatever `saved` holds.
 */
#pragma once

#include "VumoPlatform/cloud/CloudDatabase.h"

#include <vector>

namespace vumo::platform {

// Answers every request at once with the scripted outcome and records what was asked.
class FakeCloudDatabase final : public CloudDatabase {
public:
    bool entitled = true;
    // Holds either a status code or an error, and stays in force for later calls until it is set
    // again.
    std::variant<std::int64_t, CloudError> accountAnswer = std::int64_t{available};
    // Empty means the request succeeds; an error set here fails every save until it is cleared.
    // The two below work alike.
    std::optional<CloudError> saveError;
    std::optional<CloudError> fetchError;
    std::optional<CloudError> deleteError;

    std::vector<std::string> requests; // "accountStatus", "save", "fetch", "delete", in order
    // Grows in step with `requests`, so the entry at one index is the container of the request at
    // that index.
    std::vector<std::string> containers;
    std::vector<CloudRecord> saved;
    std::vector<std::string> fetchedNames;
    std::vector<std::string> deletedNames;

    bool isEntitled() const override { return entitled; }
    void accountStatus(const std::string& containerID, AccountStatusCompletion completion) override {
        note("accountStatus", containerID);
        completion(accountAnswer);
    }
    void saveRecord(const std::string& containerID, const CloudRecord& record,
                    Completion completion) override {
        note("save", containerID);
        saved.push_back(record);
        completion(saveError);
    }
    void fetchRecord(const std::string& containerID, const std::string& recordName,
                     Completion completion) override {
        note("fetch", containerID);
        fetchedNames.push_back(recordName);
        completion(fetchError);
    }
    void deleteRecord(const std::string& containerID, const std::string& recordName,
                      Completion completion) override {
        note("delete", containerID);
        deletedNames.push_back(recordName);
        completion(deleteError);
    }

private:
    void note(const char* request, const std::string& containerID) {
        requests.emplace_back(request);
        containers.push_back(containerID);
    }
};

} // namespace vumo::platform
