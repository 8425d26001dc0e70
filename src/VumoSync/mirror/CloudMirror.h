#pragma once

#include "VumoKit/support/ClockSource.h"
#include "VumoKit/support/Signal.h"
#include "VumoPlatform/cloud/CloudRecordServer.h"
#include "VumoPlatform/runtime/Scheduler.h"
#include "VumoSync/mirror/SyncEvent.h"
#include "VumoSync/store/ModelContainer.h"

#include <memory>

namespace vumo::platform {
class DiagnosticsLog;
}

namespace vumo::sync {

// Keeps the rows of one container in step with the user's cloud database. A cycle pushes what the
// change log holds beyond the last push (changed fields only, each with the time it was changed where
// the log knows it; deletions as tombstones), then fetches every change above the stored token and
// applies it, with the new token, in one store transaction. Of two devices' edits of one field the
// later one wins, here as on the server.
// Cycles run while the server is connected: after it (re)connects, when another device pushed, after
// every local save and on syncNow(); a trigger during a cycle runs one more cycle after it. A failed
// cycle is tried again later, backing off up to a minute. Main thread only.
class CloudMirror {
public:
    // The zone every synced record lives in.
    static constexpr const char* zone = "VumoRecords";

    // The server, clock, scheduler and log must outlive the mirror.
    CloudMirror(std::shared_ptr<ModelContainer> container, platform::CloudRecordServer& server,
                platform::Scheduler& scheduler, const kit::ClockSource& clock,
                platform::DiagnosticsLog* log = nullptr);
    ~CloudMirror();
    CloudMirror(const CloudMirror&) = delete;
    CloudMirror& operator=(const CloudMirror&) = delete;

    // Takes the server's remote-change and connection handlers and starts the server.
    void start();
    void stop();
    // Asks for a cycle now, or right after the one running.
    void syncNow();

    bool isConnected() const;
    // Whether the store holds changes that have not reached the server yet.
    bool hasUnsentChanges() const;
    // A cycle began (no end date) or ended.
    kit::Signal<SyncEvent>& events();
    // The server's connection was lost (false) or regained (true).
    kit::Signal<bool>& connectionChanges();

private:
    class Engine;
    std::shared_ptr<Engine> m_engine;
};

} // namespace vumo::sync
