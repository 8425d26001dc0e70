#pragma once

#include "VumoKit/support/DevelopmentSwitches.h"
#include "VumoServices/audio/AudioOutputDevice.h"
#include "VumoServices/clipboard/ClipboardService.h"
#include "VumoServices/pipelines/PipelineRunner.h"
#include "VumoServices/quickapps/QuickAppsService.h"
#include "VumoServices/shortcuts/ShortcutsService.h"
#include "VumoServices/timers/TimerStore.h"
#include "VumoServices/tray/TrayStore.h"
#include "VumoServices/weather/LocationProvider.h"
#include "VumoSync/records/RecordKind.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace vumo::kit {
class ClockSource;
class SettingsStore;
} // namespace vumo::kit
namespace vumo::platform {
class ApplicationCatalog;
class FrontmostApplication;
class GeneralPasteboard;
class LocationManager;
class ReverseGeocoder;
class Scheduler;
class SerialQueue;
class ShortcutLibrary;
class WeatherService;
} // namespace vumo::platform
namespace vumo::services {
class AudioService;
class CalendarService;
class WeatherProvider;
} // namespace vumo::services
namespace vumo::sync {
class RudaRepository;
}

namespace vumo::app {

class BuddyDirector;
class RudaDesktop;

// What the Desk's shared services are made over; each must outlive the hub.
struct RudaHubEnvironment {
    kit::SettingsStore& settings;
    const kit::ClockSource& clock;
    platform::Scheduler& scheduler;
    platform::ShortcutLibrary& shortcuts;
    platform::ApplicationCatalog& applications;
    platform::GeneralPasteboard& pasteboard;
    platform::FrontmostApplication& frontmost;
    platform::SerialQueue& clipboardImages; // where copied pictures are encoded
    platform::LocationManager& location;
    platform::ReverseGeocoder& placeNames;
    platform::WeatherService& weather;
    // Links, the calendar settings and diagnostics lines; must outlive the calendar service too.
    RudaDesktop& desktop;
    // The Tray's copies and moves run here.
    platform::SerialQueue& trayFiles;
    // What the file actions work through.
    services::PipelineFacilities pipelines;
    // The application's data folder, where the services keep their files.
    QString dataFolder;
    // trace: weather failures to stderr
    kit::DevelopmentSwitches switches = {};
};

// The Desk's services, one set for the application, shared by every screen: the Tray and the file
// actions, timers, Shortcuts, quick-launch apps, clipboard history, location and weather, plus the
// calendar, audio, synced records and buddy director the application hands in later. Every screen's
// widgets read the lists here and follow the change signals; no screen keeps a copy. Made once by
// the application before the notch's windows. Main thread only.
class RudaHub final : public QObject {
    Q_OBJECT

public:
    explicit RudaHub(const RudaHubEnvironment& environment, QObject* parent = nullptr);
    ~RudaHub() override;

    services::TrayStore& trayStore() { return m_trayStore; }
    services::PipelineRunner& pipelineRunner() { return m_pipelineRunner; }
    services::TimerStore& timerStore() { return m_timerStore; }
    services::ShortcutsService& shortcutsService() { return m_shortcutsService; }
    services::QuickAppsService& quickAppsService() { return m_quickAppsService; }
    services::ClipboardService& clipboardService() { return m_clipboardService; }
    services::LocationProvider& locationProvider() { return m_locationProvider; }
    // Made on first use, over the location provider; the application starts it.
    services::WeatherProvider& weatherProvider();
    kit::SettingsStore& settings() const { return m_environment.settings; }
    RudaDesktop& desktop() const { return m_environment.desktop; }

    // The calendar and audio services the application made; either may be none.
    services::CalendarService* calendarService() const { return m_calendar; }
    services::AudioService* audio() const { return m_audio; }
    void setApplicationServices(services::CalendarService* calendar, services::AudioService* audio);
    // The synced to-dos, Shortcuts entries and scratch note, once the record store is open.
    sync::RudaRepository* repository() const { return m_repository; }
    void setRepository(sync::RudaRepository* repository);
    // Why the records cannot be kept (the store was refused); empty while nothing is wrong.
    const QString& storeProblem() const { return m_storeProblem; }
    void setStoreProblem(const QString& problem);
    // What the place where records of `kind` are typed says while its last input is not in the
    // store: "Not saved yet: …" while it is tried again, "Not saved: …" once it was dropped; empty
    // once it is kept.
    QString savingNotice(sync::RecordKind kind) const;
    // The buddy's live state, read by the pomodoro widget.
    BuddyDirector* buddyDirector() const { return m_buddyDirector; }
    void setBuddyDirector(BuddyDirector* director);

    // What the services hold now.
    const std::vector<services::TrayItem>& trayItems() const { return m_trayStore.items(); }
    const std::vector<services::Clip>& clips() const { return m_clipboardService.clips(); }
    const std::vector<services::QuickApp>& quickApps() const { return m_quickAppsService.apps(); }
    const std::vector<services::VumoTimer>& timers() const { return m_timerStore.timers(); }
    // The sound outputs as last read from the audio service; empty without one.
    const std::vector<services::AudioOutputDevice>& audioDevices() const { return m_audioDevices; }
    // Reads the audio service's outputs again; told when they differ.
    void refreshAudioDevices();

    // Tells every screen the lists as the services hold them now, after a change made behind the
    // services' backs (a file edited by hand).
    void refreshClips();
    void refreshQuickApps();
    void refreshTimers();

    // A drawer opened: another device's edits and a device plugged in meanwhile show.
    void drawerOpened();

signals:
    void trayChanged();
    void clipsChanged();
    void quickAppsChanged();
    void timersChanged();
    void audioDevicesChanged();
    // The calendar, audio or repository came or went.
    void servicesChanged();
    void storeProblemChanged();
    void savingNoticeChanged();
    void buddyDirectorChanged();

private:
    RudaHubEnvironment m_environment;
    services::TimerStore m_timerStore;
    services::ShortcutsService m_shortcutsService;
    services::QuickAppsService m_quickAppsService;
    services::ClipboardService m_clipboardService;
    services::LocationProvider m_locationProvider;
    std::unique_ptr<services::WeatherProvider> m_weatherProvider;
    services::TrayStore m_trayStore;
    services::PipelineRunner m_pipelineRunner;
    services::CalendarService* m_calendar = nullptr;
    services::AudioService* m_audio = nullptr;
    sync::RudaRepository* m_repository = nullptr;
    QMetaObject::Connection m_saveProblemWatch;
    QString m_storeProblem;
    BuddyDirector* m_buddyDirector = nullptr;
    std::vector<services::AudioOutputDevice> m_audioDevices;
};

} // namespace vumo::app
