/*
 * Builds the Desk's services from one environment and turns their change callbacks into Qt signals
 * that the widgets follow. The calendar, audio, repository and buddy director arrive later through
 * setters, as plain pointers the hub does not own, so readers must expect null until then. The
 * sound outputs are the one list the hub keeps a copy of, compared on each reread; the other lists
 * are read straight from their services.
 */
#include "VumoNotch/desk/RudaHub.h"

#include "VumoKit/settings/SettingsStore.h"
#include "VumoServices/audio/AudioService.h"
#include "VumoServices/weather/WeatherProvider.h"
#include "VumoSync/repository/RudaRepository.h"

namespace vumo::app {

RudaHub::RudaHub(const RudaHubEnvironment& environment, QObject* parent)
    : QObject(parent), m_environment(environment), m_timerStore(environment.clock),
      m_shortcutsService(environment.dataFolder, environment.shortcuts),
      m_quickAppsService(environment.applications, environment.dataFolder),
      m_clipboardService(environment.pasteboard, environment.frontmost, environment.clock,
                         environment.clipboardImages, environment.dataFolder),
      m_locationProvider(environment.location, environment.placeNames, environment.clock),
      m_trayStore(environment.dataFolder + QStringLiteral("/Tray"), environment.trayFiles,
                  environment.settings, environment.clock),
      m_pipelineRunner(services::PipelineRegistry::standard(environment.pipelines), environment.scheduler) {
    // The list each callback carries is dropped: listeners read it again through the hub's
    // accessors once the signal arrives.
    m_trayStore.setOnChange([this](const std::vector<services::TrayItem>&) { emit trayChanged(); });
    m_timerStore.setOnChange([this](const std::vector<services::VumoTimer>&) { emit timersChanged(); });
    // A copied picture lands a while after the poll that saw it.
    m_clipboardService.setOnChange([this](const std::vector<services::Clip>&) { emit clipsChanged(); });
    m_quickAppsService.onChange = [this](const std::vector<services::QuickApp>&) { emit quickAppsChanged(); };
}

RudaHub::~RudaHub() = default;

services::WeatherProvider& RudaHub::weatherProvider() {
    // It holds on to the location provider, which is declared before it in the class and is
    // therefore destroyed after it; keep that order.
    if (!m_weatherProvider) {
        m_weatherProvider = std::make_unique<services::WeatherProvider>(
            m_locationProvider, m_environment.weather, m_environment.scheduler, m_environment.clock,
            m_environment.switches.trace);
    }
    return *m_weatherProvider;
}

void RudaHub::setApplicationServices(services::CalendarService* calendar, services::AudioService* audio) {
    m_calendar = calendar;
    m_audio = audio;
    emit servicesChanged();
    // With a null audio service this empties the list, so the outputs of a former service do not
    // linger.
    refreshAudioDevices();
}

void RudaHub::setRepository(sync::RudaRepository* repository) {
    // Otherwise a replaced repository that is still alive would keep raising savingNoticeChanged.
    // On the first call the connection is empty and this does nothing.
    disconnect(m_saveProblemWatch);
    m_repository = repository;
    if (repository) {
        m_saveProblemWatch = connect(repository, &sync::RudaRepository::saveProblemChanged, this,
                                     &RudaHub::savingNoticeChanged);
    }
    emit servicesChanged();
    // savingNotice() reads whichever repository is current, so a swap alone can change its text.
    emit savingNoticeChanged();
}

void RudaHub::setStoreProblem(const QString& problem) {
    if (problem != m_storeProblem) {
        m_storeProblem = problem;
        emit storeProblemChanged();
    }
}

QString RudaHub::savingNotice(sync::RecordKind kind) const {
    const auto problem = m_repository ? m_repository->saveProblem(kind) : std::nullopt;
    if (!problem) {
        return {};
    }
    // For the reason "disk full" this gives "Not saved yet: disk full" when willRetry is set, else
    // "Not saved: disk full".
    return (problem->willRetry ? tr("Not saved yet: %1") : tr("Not saved: %1")).arg(problem->reason);
}

void RudaHub::setBuddyDirector(BuddyDirector* director) {
    m_buddyDirector = director;
    emit buddyDirectorChanged();
}

void RudaHub::refreshAudioDevices() {
    std::vector<services::AudioOutputDevice> devices;
    if (m_audio) {
        devices = m_audio->outputDevices();
    }
    if (devices != m_audioDevices) {
        m_audioDevices = std::move(devices);
        emit audioDevicesChanged();
    }
}

void RudaHub::refreshClips() {
    emit clipsChanged();
}

void RudaHub::refreshQuickApps() {
    emit quickAppsChanged();
}

void RudaHub::refreshTimers() {
    emit timersChanged();
}

void RudaHub::drawerOpened() {
    if (m_repository) {
        m_repository->reloadFromStore();
    }
    refreshAudioDevices();
}

} // namespace vumo::app
