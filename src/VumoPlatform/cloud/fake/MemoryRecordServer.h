#pragma once

#include "VumoPlatform/cloud/CloudRecordServer.h"
#include "VumoPlatform/runtime/MainThread.h"

#include <map>
#include <memory>

namespace vumo::platform {

// A cloud record server in memory, with the real server's merge, tombstone and token rules. Several
// fake devices share one `Cloud`, each through a server object of its own with its own handlers: a
// push reaches the other started, online devices' remote-change handlers later, through the event
// loop. Completions run later on the main thread as well.
class MemoryRecordServer final : public CloudRecordServer {
public:
    // One container's zones and its token sequence, as every device sees it.
    class Cloud {
    public:
        // While set, every push fails as on a full disk and changes nothing.
        void setQuotaExceeded(bool exceeded) { m_quotaExceeded = exceeded; }
        // What the server holds for a record, tombstones included.
        std::optional<CloudServerRecord> record(const QString& zone, const QString& recordName) const;

    private:
        friend class MemoryRecordServer;
        std::map<QString, std::map<QString, CloudServerRecord>> m_zones;
        std::int64_t m_lastToken = 0;
        std::vector<MemoryRecordServer*> m_devices;
        bool m_quotaExceeded = false;
    };

    explicit MemoryRecordServer(std::shared_ptr<Cloud> cloud);
    ~MemoryRecordServer() override;
    MemoryRecordServer(const MemoryRecordServer&) = delete;
    MemoryRecordServer& operator=(const MemoryRecordServer&) = delete;

    void start() override;
    void stop() override;
    void accountStatus(std::function<void(CloudServerResult<AccountStatus>)> completion) override;
    void push(const QString& zone, std::vector<CloudServerRecord> changes,
              std::function<void(CloudServerResult<std::int64_t>)> completion) override;
    void fetchChanges(const QString& zone, std::int64_t afterToken,
                      std::function<void(CloudServerResult<CloudServerChanges>)> completion) override;
    void setOnRemoteChange(std::function<void(const QString& zone)> handler) override;
    void setOnConnectionChange(std::function<void(bool connected)> handler) override;
    void setOnListenOutcome(std::function<void(const std::optional<CloudServerError>&)> handler) override;

    // An offline device's calls fail as unreachable and it hears no pushes; coming back online it
    // reports the regained connection and that anything may have changed.
    void setOffline(bool offline);
    void setAccountStatus(AccountStatus status) { m_accountStatus = status; }

private:
    template <typename T>
    void answer(std::function<void(CloudServerResult<T>)> completion, CloudServerResult<T> result);
    void reportConnected(bool connected);
    // Applies one change of a push; the token it drew, or none when the change was dropped.
    std::optional<std::int64_t> apply(std::map<QString, CloudServerRecord>& zone,
                                      const CloudServerRecord& change);

    std::shared_ptr<Cloud> m_cloud;
    bool m_started = false;
    bool m_offline = false;
    AccountStatus m_accountStatus = AccountStatus::available;
    std::function<void(const QString&)> m_onRemoteChange;
    std::function<void(bool)> m_onConnectionChange;
    std::function<void(const std::optional<CloudServerError>&)> m_onListenOutcome;
    LifetimeGuard m_guard;
};

} // namespace vumo::platform
