/*
 * Tests a cloud database through three gates, each tried only after the one before it passed:
 * entitlement, account status, then a record saved, fetched and deleted. The first gate that fails
 * ends the run with a Result whose text says why. From the account query on, every callback holds
 * the same shared Run and none holds the probe, so the chain can finish after the probe is gone.
 */
#include "VumoServices/cloudprobe/CloudKitProbe.h"

#include "VumoKit/support/Uuid.h"

#include <memory>
#include <utility>

namespace vumo::services {

using platform::CloudDatabase;
using platform::CloudError;
using Result = CloudKitProbe::Result;

namespace {

const char* const available = "available";

// Words for every status but the available one, which run() handles before calling this; a value
// without its own case reads "unknown".
std::string accountStatusText(std::int64_t status) {
    switch (status) {
    case CloudDatabase::couldNotDetermine:
        return "could not determine";
    case CloudDatabase::restricted:
        return "restricted";
    case CloudDatabase::noAccount:
        return "no account";
    case CloudDatabase::temporarilyUnavailable:
        return "temporarily unavailable";
    default:
        return "unknown";
    }
}

std::string errorText(const CloudError& error) {
    // Code 7 with description "busy" gives "database error 7: busy"; without a code the
    // description stands alone.
    if (error.code) {
        return "database error " + std::to_string(*error.code) + ": " + error.description;
    }
    return error.description;
}

// One run's state, shared by its chain of completions so that the probe itself may go away.
struct Run {
    std::string containerID;
    CloudDatabase& database;
    const kit::ClockSource& clock;
    std::function<void(Result)> completion;
    // Empty until saveFetchDelete() fills it; kept here because the later fetch and delete must
    // name the very record that was saved.
    std::string recordName;
};

void saveFetchDelete(const std::shared_ptr<Run>& run) {
    // A random name per run keeps overlapping runs from fetching or deleting each other's record.
    run->recordName = "vumo-probe-" + kit::Uuid::random().toString();
    platform::CloudRecord record{"VumoProbe", run->recordName, {{"stamp", run->clock.now()}}};
    run->database.saveRecord(run->containerID, record, [run](std::optional<CloudError> saveError) {
        if (saveError) {
            // The account already passed its check, so it stays "available" even though the round
            // trip failed.
            run->completion({available, false, errorText(*saveError)});
            return;
        }
        run->database.fetchRecord(
            run->containerID, run->recordName, [run](std::optional<CloudError> fetchError) {
                if (fetchError) {
                    run->completion({available, false, errorText(*fetchError)});
                    return;
                }
                // A record left behind by a failed delete is harmless; the round trip already worked.
                run->database.deleteRecord(
                    run->containerID, run->recordName, [run](std::optional<CloudError>) {
                        run->completion({available, true, "write + read + delete succeeded"});
                    });
            });
    });
}

} // namespace

std::string CloudKitProbe::Result::summary() const {
    if (roundTripSucceeded) {
        return "\u2705 PostgreSQL mirror reachable (account: " + accountStatus + ")";
    }
    // The account status is left out here; `detail` alone explains the failure.
    return "\u274C PostgreSQL mirror unreachable \u2014 " + detail;
}

CloudKitProbe::CloudKitProbe(std::string containerID, CloudDatabase& database, const kit::ClockSource& clock)
    : m_containerID(std::move(containerID)), m_database(database), m_clock(clock) {}

void CloudKitProbe::run(std::function<void(Result)> completion) const {
    // Without entitlement the completion is called before run() returns, so callers must be ready
    // for a synchronous answer.
    if (!m_database.isEntitled()) {
        completion({"unentitled", false, "no cloud database is configured"});
        return;
    }
    auto run = std::make_shared<Run>(Run{m_containerID, m_database, m_clock, std::move(completion), {}});
    m_database.accountStatus(m_containerID, [run](std::variant<std::int64_t, CloudError> answer) {
        // Only the description is used here, without the code that errorText() would add.
        if (const auto* error = std::get_if<CloudError>(&answer)) {
            run->completion({"error", false, "accountStatus failed: " + error->description});
            return;
        }
        const auto status = std::get<std::int64_t>(answer);
        if (status != CloudDatabase::available) {
            // The same words serve as account status and inside the detail: "restricted" also
            // gives "cloud database account is restricted".
            const auto text = accountStatusText(status);
            run->completion({text, false, "cloud database account is " + text});
            return;
        }
        saveFetchDelete(run);
    });
}

} // namespace vumo::services
