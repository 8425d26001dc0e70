#pragma once

#include "NotchSurfaceFixture.h"

#include "VumoPlatform/audio/fake/FakeAudioHardware.h"
#include "VumoPlatform/calendar/fake/FakeEventStore.h"
#include "VumoServices/audio/AudioService.h"
#include "VumoServices/calendar/CalendarService.h"
#include "VumoServices/clipboard/ClipboardService.h"
#include "VumoServices/pipelines/PipelineRunner.h"
#include "VumoServices/quickapps/QuickAppsService.h"
#include "VumoServices/shortcuts/ShortcutsService.h"
#include "VumoServices/timers/TimerStore.h"
#include "VumoServices/tray/TrayStore.h"
#include "VumoSync/fake/MemoryRecordStore.h"
#include "VumoSync/repository/RudaRepository.h"
#include "VumoSync/store/ModelContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <memory>

namespace vumo::app {

// Writes "made.txt" into its folder and gives it back.
class WritingPipeline final : public services::DropPipeline {
public:
    kit::PipelineID id() const override { return kit::PipelineID::zip; }
    QString title() const override { return QStringLiteral("Make"); }
    QString symbol() const override { return QStringLiteral("doc"); }
    bool accepts(const QList<QUrl>&) const override { return true; }
    services::PipelineOutcome run(const QList<QUrl>&, const QString& folder,
                                  const services::ProgressReporter&) const override {
        QFile file(folder + QStringLiteral("/made.txt"));
        if (!file.open(QIODevice::WriteOnly)) {
            return services::PipelineFailure{
                services::PipelineError::writeFailed(QStringLiteral("made.txt"))};
        }
        file.write("made");
        return QList<QUrl>{QUrl::fromLocalFile(file.fileName())};
    }
};

// One of every service a model may hold, each over its double, with the files in `dataFolder`.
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

    NotchServices all() {
        return {&tray,      &timers,    &calendar,  &runner,         &audio,
                &shortcuts, &quickApps, &clipboard, repository.get()};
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
        tray.add(urls, false);
        settleTray();
    }

    // Apart from the files of a window controller's own services.
    QString folder = [this] {
        const QString path = dataFolder.filePath(QStringLiteral("rig"));
        QDir().mkpath(path);
        return path;
    }();
    services::TrayStore tray{folder + QStringLiteral("/Tray"), trayFiles, settings, clock, folder};
    services::TimerStore timers{clock};
    platform::FakeEventStore eventStore;
    services::CalendarService calendar{eventStore, clock, scheduler};
    platform::FakeAudioHardware audioHardware;
    services::AudioService audio{audioHardware, std::make_unique<platform::ManualSerialQueue>()};
    services::PipelineRunner runner{services::PipelineRegistry({std::make_shared<const WritingPipeline>()}),
                                    scheduler};
    services::ShortcutsService shortcuts{folder, shortcutLibrary};
    services::QuickAppsService quickApps{applications, folder};
    services::ClipboardService clipboard{pasteboard, frontmost, clock, clipboardImages, folder};
    std::shared_ptr<sync::MemoryRecordStore> records = std::make_shared<sync::MemoryRecordStore>();
    std::unique_ptr<sync::RudaRepository> repository = std::make_unique<sync::RudaRepository>(
        std::make_shared<sync::ModelContext>(std::make_shared<sync::ModelContainer>(records)),
        QStringLiteral("Alpha"), clock, notifications);
};

} // namespace vumo::app
