/*
 * Plays the cloud server for several devices in one process. A push applies its changes to the
 * shared `Cloud` at once, drawing tokens from one sequence for all zones, then posts a notice to
 * the other devices; a fetch picks the records whose token is above the caller's. State changes
 * are immediate, while completions and handlers run later from the main thread's event loop. Being
 * started matters only for the handlers: pushes and fetches need the device to be online, not
 * started.
 */
#include "VumoPlatform/cloud/fake/MemoryRecordServer.h"

#include "VumoPlatform/cloud/CloudFieldMerge.h"

#include <algorithm>
#include <utility>

namespace vumo::platform {

namespace {

CloudServerError unreachable() {
    return {CloudServerError::Kind::unreachable, QStringLiteral("The device is offline"), {}};
}

} // namespace

// Gives a copy, so a later push does not alter what the caller holds, and looks up with `find` so
// that asking creates no zone or record.
std::optional<CloudServerRecord> MemoryRecordServer::Cloud::record(const QString& zone,
                                                                   const QString& recordName) const {
    const auto z = m_zones.find(zone);
    if (z == m_zones.end()) {
        return std::nullopt;
    }
    const auto r = z->second.find(recordName);
    if (r == z->second.end()) {
        return std::nullopt;
    }
    return r->second;
}

MemoryRecordServer::MemoryRecordServer(std::shared_ptr<Cloud> cloud) : m_cloud(std::move(cloud)) {
    m_cloud->m_devices.push_back(this);
}

// `push` walks the cloud's raw device pointers, so a device must leave the list before it is gone.
MemoryRecordServer::~MemoryRecordServer() {
    auto& devices = m_cloud->m_devices;
    devices.erase(std::remove(devices.begin(), devices.end(), this), devices.end());
}

void MemoryRecordServer::start() {
    if (m_started) {
        return;
    }
    m_started = true;
    if (!m_offline) {
        reportConnected(true);
        return;
    }
    // No connection change is reported here, since there was no connection to lose; only the
    // attempt to listen has failed.
    m_guard.handle().postToMain([this] {
        if (m_onListenOutcome) {
            m_onListenOutcome(CloudServerError{
                CloudServerError::Kind::unreachable, QStringLiteral("The cloud database is offline"), {}});
        }
    });
}

void MemoryRecordServer::stop() {
    if (!m_started) {
        return;
    }
    m_started = false;
    // When offline, the loss was already reported or there never was a connection, so stopping
    // adds no second report.
    if (!m_offline) {
        reportConnected(false);
    }
}

void MemoryRecordServer::setOffline(bool offline) {
    if (m_offline == offline) {
        return;
    }
    m_offline = offline;
    // Before `start` the flag is only remembered; `start` then picks its report by it.
    if (m_started) {
        reportConnected(!offline);
    }
}

// The handlers are looked up when the posted call runs, so one set after `start` but before the
// event loop turns is still called. On connecting, the order is connection, listen outcome, then
// the empty zone that calls for a full fetch.
void MemoryRecordServer::reportConnected(bool connected) {
    m_guard.handle().postToMain([this, connected] {
        if (m_onConnectionChange) {
            m_onConnectionChange(connected);
        }
        if (connected && m_onListenOutcome) {
            m_onListenOutcome(std::nullopt);
        }
        if (connected && m_onRemoteChange) {
            m_onRemoteChange(QString());
        }
    });
}

template <typename T>
void MemoryRecordServer::answer(std::function<void(CloudServerResult<T>)> completion,
                                CloudServerResult<T> result) {
    // The result is fixed now and only delivered later, so a push made in between does not show in
    // a fetch already asked for.
    m_guard.handle().postToMain(
        [completion = std::move(completion), result = std::move(result)] { completion(result); });
}

void MemoryRecordServer::accountStatus(std::function<void(CloudServerResult<AccountStatus>)> completion) {
    if (m_offline) {
        answer<AccountStatus>(std::move(completion), unreachable());
        return;
    }
    answer<AccountStatus>(std::move(completion), m_accountStatus);
}

// The checks run from strongest to weakest: an existing tombstone beats everything, then a
// duplicate removal must prove its kept record lives, and only then is the change written.
// Example: the last token is 7 and A, at token 3, is to be deleted in favour of B. If B is missing
// or a tombstone, A stays as it is but moves to token 8, so devices that have seen 7 fetch it
// again.
std::optional<std::int64_t> MemoryRecordServer::apply(std::map<QString, CloudServerRecord>& zone,
                                                      const CloudServerRecord& change) {
    const auto stored = zone.find(change.recordName);
    if (stored != zone.end() && stored->second.tombstone) {
        return std::nullopt; // deleted for good
    }
    if (change.tombstone && change.keptInstead) {
        const auto kept = zone.find(*change.keptInstead);
        const bool keptLives = kept != zone.end() && !kept->second.tombstone;
        if (!keptLives) {
            if (stored == zone.end()) {
                return std::nullopt; // nothing to give back
            }
            // Issued again, so the device that deleted it gets it back.
            stored->second.changeToken = ++m_cloud->m_lastToken;
            return stored->second.changeToken;
        }
    }
    // Creates the record when it is new. This holds for a tombstone too: deleting an unknown name
    // leaves a tombstone that blocks later changes under that name.
    auto& record = zone[change.recordName];
    record.recordName = change.recordName;
    // A change with an empty type keeps the type already stored.
    if (!change.recordType.isEmpty() || record.recordType.isEmpty()) {
        record.recordType = change.recordType;
    }
    if (change.tombstone) {
        record.tombstone = true;
        record.fields = QJsonObject();
    } else {
        record.fields = mergePushedFields(record.fields, change.fields);
    }
    record.keptInstead.reset();
    record.changeToken = ++m_cloud->m_lastToken;
    return record.changeToken;
}

void MemoryRecordServer::push(const QString& zone, std::vector<CloudServerRecord> changes,
                              std::function<void(CloudServerResult<std::int64_t>)> completion) {
    if (m_offline) {
        answer<std::int64_t>(std::move(completion), unreachable());
        return;
    }
    if (m_cloud->m_quotaExceeded) {
        answer<std::int64_t>(
            std::move(completion),
            CloudServerError{CloudServerError::Kind::quotaExceeded,
                             QStringLiteral("could not extend file: No space left on device"),
                             QStringLiteral("53100")});
        return;
    }
    auto& records = m_cloud->m_zones[zone];
    // Tokens start at 1, so 0 can mean that no change drew one; then no device is told and the
    // caller is answered 0.
    std::int64_t newest = 0;
    for (const auto& change : changes) {
        if (const auto token = apply(records, change)) {
            // Tokens only rise, so the last one drawn is the newest.
            newest = *token;
        }
    }
    if (newest != 0) {
        for (MemoryRecordServer* device : m_cloud->m_devices) {
            if (device == this) {
                continue;
            }
            // Posted through the receiving device's own guard, as it is that device's lifetime
            // that counts. Its state is checked on delivery, so one that stops or goes offline in
            // the meantime hears nothing.
            device->m_guard.handle().postToMain([device, zone] {
                if (device->m_started && !device->m_offline && device->m_onRemoteChange) {
                    device->m_onRemoteChange(zone);
                }
            });
        }
    }
    answer<std::int64_t>(std::move(completion), newest);
}

void MemoryRecordServer::fetchChanges(const QString& zone, std::int64_t afterToken,
                                      std::function<void(CloudServerResult<CloudServerChanges>)> completion) {
    if (m_offline) {
        answer<CloudServerChanges>(std::move(completion), unreachable());
        return;
    }
    CloudServerChanges changes;
    // With nothing new, the caller gets its own token back and keeps its place.
    changes.newestToken = afterToken;
    if (const auto z = m_cloud->m_zones.find(zone); z != m_cloud->m_zones.end()) {
        for (const auto& [name, record] : z->second) {
            if (record.changeToken > afterToken) {
                changes.records.push_back(record);
            }
        }
    }
    // The map is ordered by name, not by age. After token 3, records a at 9 and b at 4 come out as
    // b, a, and the newest token is 9.
    std::sort(changes.records.begin(), changes.records.end(),
              [](const auto& a, const auto& b) { return a.changeToken < b.changeToken; });
    if (!changes.records.empty()) {
        changes.newestToken = changes.records.back().changeToken;
    }
    answer<CloudServerChanges>(std::move(completion), std::move(changes));
}

void MemoryRecordServer::setOnRemoteChange(std::function<void(const QString& zone)> handler) {
    m_onRemoteChange = std::move(handler);
}

void MemoryRecordServer::setOnConnectionChange(std::function<void(bool connected)> handler) {
    m_onConnectionChange = std::move(handler);
}

void MemoryRecordServer::setOnListenOutcome(
    std::function<void(const std::optional<CloudServerError>&)> handler) {
    m_onListenOutcome = std::move(handler);
}

} // namespace vumo::platform
