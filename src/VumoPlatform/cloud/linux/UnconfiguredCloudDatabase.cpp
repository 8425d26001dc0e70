/*
 * Answers each request of the cloud database interface by calling its completion with one fixed
 * error before the method returns. Callers must therefore be ready for a completion that runs
 * inside their own call, on their own thread.
 */
#include "VumoPlatform/cloud/linux/UnconfiguredCloudDatabase.h"

namespace vumo::platform {

namespace {

CloudError notConfigured() {
    return {std::nullopt, "no cloud database is configured"};
}

} // namespace

void UnconfiguredCloudDatabase::accountStatus(const std::string&, AccountStatusCompletion completion) {
    completion(notConfigured());
}

void UnconfiguredCloudDatabase::saveRecord(const std::string&, const CloudRecord&, Completion completion) {
    completion(notConfigured());
}

void UnconfiguredCloudDatabase::fetchRecord(const std::string&, const std::string&, Completion completion) {
    completion(notConfigured());
}

void UnconfiguredCloudDatabase::deleteRecord(const std::string&, const std::string&, Completion completion) {
    completion(notConfigured());
}

} // namespace vumo::platform
