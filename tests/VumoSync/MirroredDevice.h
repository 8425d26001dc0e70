#pragma once

// One computer of a test: its own record store, mirror and server object on a shared in-memory cloud,
// with a context and a repository as the application uses them, on a manual clock and scheduler.
#include "VumoKit/fake/ManualClock.h"
#include "VumoKit/support/NotificationCenter.h"
#include "VumoPlatform/cloud/fake/MemoryRecordServer.h"
#include "VumoPlatform/diagnostics/DiagnosticsLog.h"
#include "VumoPlatform/runtime/fake/ManualScheduler.h"
#include "VumoSync/mirror/CloudMirror.h"
#include "VumoSync/records/Records.h"
#include "VumoSync/repository/RudaRepository.h"
#include "VumoSync/store/ModelContext.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vumo::sync::test {

template <typename T>
T valueOf(StoreResult<T> result) {
    if (auto* error = std::get_if<StoreError>(&result)) {
        ADD_FAILURE() << error->message.toStdString();
        return {};
    }
    return std::get<0>(std::move(result));
}

// One computer: its own store, mirror and server object on the shared cloud, and a context and a
// repository as the application uses them.
struct Device {
    Device(std::shared_ptr<platform::MemoryRecordServer::Cloud> cloud,
           std::shared_ptr<RecordStore> recordStore, const QString& id,
           platform::DiagnosticsLog* log = nullptr)
        : store(std::move(recordStore)), server(std::move(cloud)),
          mirror(container, server, scheduler, clock, log),
          repository(std::make_shared<ModelContext>(container), id, clock, notifications) {
        eventSubscription = mirror.events().connect([this](const SyncEvent& event) {
            events.push_back(event);
            inFlight += event.endDate ? -1 : 1;
        });
        noticeSubscription = container->remoteChanges().connect([this] { ++remoteNotices; });
    }

    std::shared_ptr<RecordStore> store;
    std::shared_ptr<ModelContainer> container = std::make_shared<ModelContainer>(store);
    ModelContext context{container};
    kit::ManualClock clock;
    platform::ManualScheduler scheduler{clock};
    kit::NotificationCenter notifications;
    platform::MemoryRecordServer server;
    CloudMirror mirror;
    RudaRepository repository;
    std::vector<SyncEvent> events;
    int inFlight = 0;
    int remoteNotices = 0;
    kit::Subscription eventSubscription;
    kit::Subscription noticeSubscription;

    std::vector<SyncEvent> endedCycles() const {
        std::vector<SyncEvent> ended;
        std::copy_if(events.begin(), events.end(), std::back_inserter(ended),
                     [](const SyncEvent& e) { return e.endDate.has_value(); });
        return ended;
    }
    std::shared_ptr<SyncedTodo> todoNamed(const RecordName& name) {
        for (auto& todo : valueOf(context.fetch<SyncedTodo>())) {
            if (todo->recordName() == name) {
                return todo;
            }
        }
        return nullptr;
    }
    std::shared_ptr<SyncedTodo> addTodo(const QString& title, kit::Uuid uuid = kit::Uuid::random()) {
        auto todo =
            std::make_shared<SyncedTodo>(uuid, title, false, false, clock.now(), std::nullopt, 0, "Desk");
        context.insert(todo);
        EXPECT_EQ(context.save(), std::nullopt);
        return todo;
    }
    void save() { ASSERT_EQ(context.save(), std::nullopt); }
};

// Runs every device's event loop and zero-delay timers until no cycle runs or starts; with
// `retries`, waits out back-off timers too.
inline void settle(const std::vector<Device*>& devices, bool retries = false) {
    int quietRounds = 0;
    for (int round = 0; round < 2000 && quietRounds < 3; ++round) {
        std::size_t before = 0;
        for (Device* device : devices) {
            before += device->events.size();
        }
        QCoreApplication::processEvents();
        for (Device* device : devices) {
            device->scheduler.advance(0);
        }
        std::size_t after = 0;
        bool running = false;
        bool waiting = false;
        for (Device* device : devices) {
            after += device->events.size();
            running = running || device->inFlight > 0;
            waiting = waiting || device->scheduler.activeCount() > 0;
        }
        if (!running && after == before && retries && waiting) {
            for (Device* device : devices) {
                device->scheduler.advance(60);
            }
            quietRounds = 0;
            continue;
        }
        quietRounds = (!running && after == before) ? quietRounds + 1 : 0;
    }
}

} // namespace vumo::sync::test
