#pragma once

#include "NotchSurfaceFixture.h"

#include "VumoPlatform/audio/fake/FakeAudioHardware.h"
#include "VumoPlatform/calendar/fake/FakeEventStore.h"
#include "VumoServices/audio/AudioService.h"
#include "VumoServices/calendar/CalendarService.h"
#include "VumoSync/fake/MemoryRecordStore.h"
#include "VumoSync/repository/RudaRepository.h"
#include "VumoSync/store/ModelContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <memory>

namespace vumo::app {

// The Desk's hub with the calendar, audio and records the application hands it, each over its double,
// with the files in `dataFolder`.
struct RudaRig : NotchSurfaceFixture {
    RudaRig() {
        for (const auto& [id, name] : {std::pair{7u, "Speakers"}, std::pair{9u, "Headphones"}}) {
            platform::FakeAudioHardware::Device device;
            device.id = id;
            device.name = name;
            audioHardware.addDevice(device);
        }
        audioHardware.changeDefault(7);
    }

    // Gives the hub the calendar, audio and records, as the application does once they exist.
    void handOver() {
        hub().setApplicationServices(&calendar, &audio);
        hub().setRepository(repository.get());
    }

    QString file(const QString& name) const {
        const QString path = dataFolder.filePath(QStringLiteral("files/") + name);
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write("data");
        return path;
    }
    // The Tray's queue and the main thread's posted work, until both are idle.
    void settleTray() {
        do {
            trayFiles.runPending();
            QCoreApplication::sendPostedEvents();
        } while (trayFiles.pendingCount() > 0);
    }
    // Copies the files into the Tray, which remembers where each came from.
    void addToTray(const QStringList& paths) {
        QList<QUrl> urls;
        for (const QString& path : paths) {
            urls.append(QUrl::fromLocalFile(path));
        }
        hub().trayStore().add(urls, false);
        settleTray();
    }

    platform::FakeEventStore eventStore;
    services::CalendarService calendar{eventStore, clock, scheduler};
    platform::FakeAudioHardware audioHardware;
    services::AudioService audio{audioHardware, std::make_unique<platform::ManualSerialQueue>()};
    std::shared_ptr<sync::MemoryRecordStore> records = std::make_shared<sync::MemoryRecordStore>();
    std::unique_ptr<sync::RudaRepository> repository = std::make_unique<sync::RudaRepository>(
        std::make_shared<sync::ModelContext>(std::make_shared<sync::ModelContainer>(records)),
        QStringLiteral("Alpha"), clock, notifications);
};

} // namespace vumo::app
