#include "VumoNotch/desk/RudaActions.h"

#include "VumoKit/notch/NotchStateMachine.h"
#include "VumoKit/support/ClockSource.h"
#include "VumoKit/support/NotificationCenter.h"
#include "VumoNotch/core/surface/NotchPanel.h"
#include "VumoNotch/core/surface/NotchViewModel.h"
#include "VumoPlatform/runtime/MainThread.h"
#include "VumoPlatform/runtime/Scheduler.h"
#include "VumoServices/audio/AudioService.h"
#include "VumoServices/clipboard/ClipboardService.h"
#include "VumoServices/pipelines/PipelineRunner.h"
#include "VumoServices/quickapps/QuickAppsService.h"
#include "VumoServices/shortcuts/ShortcutsService.h"
#include "VumoServices/timers/TimerStore.h"
#include "VumoServices/tray/TrayStore.h"
#include "VumoServices/weather/WeatherProvider.h"
#include "VumoSync/repository/RudaRepository.h"

namespace vumo::app {

namespace {

std::optional<std::string> toStd(const std::optional<QString>& text) {
    return text ? std::optional(text->toStdString()) : std::nullopt;
}

} // namespace

RudaActions::RudaActions(NotchViewModel& model, const RudaActionsEnvironment& environment, QObject* parent)
    : QObject(parent), m_model(model), m_environment(environment) {}

void RudaActions::popUpMenu(const NotchMenu& menu, QPoint globalPosition) {
    if (m_menuPopper && !menu.empty()) {
        m_menuPopper(menu, globalPosition);
    }
}

void RudaActions::selectTab(const QString& tab) {
    if (const auto value = kit::fromRawValue<kit::RudaTab>(tab.toStdString())) {
        m_model.send(kit::NotchEvent::selectTab(*value));
    }
}

void RudaActions::close() {
    m_model.send(kit::NotchEvent::forceClose());
}

void RudaActions::openSettings() {
    m_environment.notifications.post(RudaNotifications::openSettings);
}

void RudaActions::undoPipeline() {
    services::PipelineRunner* runner = m_model.services().pipelineRunner;
    // Without a runner the model is still told, with nothing to take off.
    m_model.removeTrayItems(runner ? runner->undo() : QList<QUrl>());
}

void RudaActions::pasteIntoTray() {
    services::TrayStore* store = m_model.services().trayStore;
    if (!store) {
        return;
    }
    store->addFromPasteboard(m_environment.clipboard,
                             [model = QPointer<NotchViewModel>(&m_model)](const auto& added) {
                                 // Read at completion: the model may hold another store by now.
                                 if (!model || added.empty()) {
                                     return;
                                 }
                                 if (services::TrayStore* now = model->services().trayStore) {
                                     model->setTrayItems(now->items());
                                 }
                                 model->send(kit::NotchEvent::selectTab(kit::RudaTab::tray));
                             });
}

void RudaActions::removeTrayItems(const std::vector<services::TrayItem>& items) {
    services::TrayStore* store = m_model.services().trayStore;
    if (!store || items.empty()) {
        return;
    }
    for (const auto& item : items) {
        store->remove(item);
    }
    m_model.setTrayItems(store->items());
}

void RudaActions::clearTray() {
    if (services::TrayStore* store = m_model.services().trayStore) {
        store->removeAll();
    }
    m_model.setTrayItems({});
}

void RudaActions::mediaCommand(const services::MediaCommand& command) {
    if (m_model.onMediaCommand) {
        m_model.onMediaCommand(command);
    }
}

void RudaActions::requestCalendarAccess() {
    m_model.requestCalendarAccess();
}

void RudaActions::openCalendarSettings() {
    if (m_model.onOpenCalendarSettings) {
        m_model.onOpenCalendarSettings();
    }
}

void RudaActions::openCalendarEvent(const services::CalendarEvent& event) {
    m_model.openCalendarEvent(event);
}

void RudaActions::addTodo(const QString& text) {
    if (sync::RudaRepository* repository = m_model.services().repository) {
        repository->addTodo(text);
    }
}

void RudaActions::toggleTodo(kit::Uuid id) {
    if (sync::RudaRepository* repository = m_model.services().repository) {
        repository->toggleTodo(id);
    }
}

void RudaActions::renameTodo(kit::Uuid id, const QString& text) {
    if (sync::RudaRepository* repository = m_model.services().repository) {
        repository->renameTodo(id, text);
    }
}

void RudaActions::favoriteTodo(kit::Uuid id) {
    if (sync::RudaRepository* repository = m_model.services().repository) {
        repository->favoriteTodo(id);
    }
}

void RudaActions::deleteTodo(kit::Uuid id) {
    if (sync::RudaRepository* repository = m_model.services().repository) {
        repository->deleteTodo(id);
    }
}

void RudaActions::addTimer(double seconds) {
    m_model.addTimer(seconds);
}

void RudaActions::toggleTimer(const services::VumoTimer& timer) {
    if (services::TimerStore* store = m_model.services().timerStore) {
        store->toggle(timer, m_environment.clock.now());
    }
    refreshTimers();
}

void RudaActions::removeTimer(const services::VumoTimer& timer) {
    if (services::TimerStore* store = m_model.services().timerStore) {
        store->remove(timer);
    }
    refreshTimers();
}

void RudaActions::refreshTimers() {
    services::TimerStore* store = m_model.services().timerStore;
    m_model.setTimers(store ? store->timers() : std::vector<services::VumoTimer>());
}

QString RudaActions::noteText() const {
    const sync::RudaRepository* repository = m_model.services().repository;
    return repository ? repository->noteText() : QString();
}

void RudaActions::setNoteText(const QString& text) {
    if (sync::RudaRepository* repository = m_model.services().repository) {
        repository->saveNote(text);
    }
}

void RudaActions::commitNote(const QString& editorText) {
    sync::RudaRepository* repository = m_model.services().repository;
    if (repository != nullptr && editorText != repository->noteText()) {
        repository->saveNote(editorText);
    }
}

void RudaActions::runShortcut(const sync::ShortcutSnapshot& shortcut) {
    if (services::ShortcutsService* service = m_model.services().shortcutsService) {
        service->run(kit::ShortcutEntry{shortcut.id, shortcut.shortcutName.toStdString(),
                                        toStd(shortcut.customName), shortcut.symbol.toStdString(),
                                        toStd(shortcut.textInput)});
    }
}

void RudaActions::configureShortcuts() {
    openSettings();
    m_environment.notifications.post(RudaNotifications::openShortcuts);
}

QImage RudaActions::quickAppIcon(const services::QuickApp& app, int edgePixels) const {
    const services::QuickAppsService* service = m_model.services().quickAppsService;
    return service ? service->icon(app, edgePixels) : QImage();
}

bool RudaActions::isQuickAppMissing(const services::QuickApp& app) const {
    const services::QuickAppsService* service = m_model.services().quickAppsService;
    return service && service->isMissing(app);
}

std::optional<services::QuickAppEntry> RudaActions::quickAppEntry(const services::QuickApp& app) const {
    const services::QuickAppsService* service = m_model.services().quickAppsService;
    return service ? service->entry(app) : std::nullopt;
}

platform::RunningSnapshot RudaActions::runningQuickApps(const std::vector<services::QuickApp>& apps) const {
    const services::QuickAppsService* service = m_model.services().quickAppsService;
    return service ? service->running(apps) : platform::RunningSnapshot();
}

void RudaActions::launchQuickApp(const services::QuickApp& app) {
    if (services::QuickAppsService* service = m_model.services().quickAppsService) {
        service->launch(app);
    }
}

void RudaActions::configureQuickApps() {
    openSettings();
    m_environment.notifications.post(RudaNotifications::openQuickApps);
}

void RudaActions::restoreClip(const services::Clip& clip) {
    if (services::ClipboardService* service = m_model.services().clipboardService) {
        service->restore(clip);
    }
}

void RudaActions::removeClip(const services::Clip& clip) {
    services::ClipboardService* service = m_model.services().clipboardService;
    if (service) {
        service->remove(clip);
    }
    m_model.setClips(service ? service->clips() : std::vector<services::Clip>());
}

void RudaActions::clearClipboard() {
    if (services::ClipboardService* service = m_model.services().clipboardService) {
        service->clear();
    }
    m_model.setClips({});
}

void RudaActions::selectAudioDevice(const services::AudioOutputDevice& device) {
    // The list is read back whether or not the switch took: once, on the server's answer or, when
    // none comes, after a while, so the check mark shows what the server made of the request.
    struct Reread {
        bool done = false;
        platform::Scheduler::TimerId fallback = 0;
    };
    auto reread = std::make_shared<Reread>();
    platform::Scheduler& scheduler = m_model.scheduler();
    const auto refresh = [model = QPointer<NotchViewModel>(&m_model), reread, &scheduler] {
        if (!model || reread->done) {
            return;
        }
        reread->done = true;
        scheduler.cancel(reread->fallback);
        // Read at completion: the model may hold another service by now.
        services::AudioService* audio = model->services().audio;
        model->setAudioDevices(audio ? audio->outputDevices() : std::vector<services::AudioOutputDevice>());
    };

    services::AudioService* audio = m_model.services().audio;
    // The answer comes on the audio thread, perhaps after these actions are gone; the refresh checks
    // its model on the main thread.
    const bool sent = audio && audio->setDefaultOutput(device.id, [refresh](bool) {
        platform::postTo(QCoreApplication::instance(), refresh);
    });
    if (!sent) {
        refresh();
        return;
    }
    if (!reread->done) {
        reread->fallback = scheduler.scheduleOnce(audioAnswerWait, refresh);
    }
}

void RudaActions::requestLocationAccess() {
    if (services::WeatherProvider* provider = m_model.weatherProvider()) {
        provider->requestLocationAccess();
    }
}

void RudaActions::openWeatherSources() {
    services::WeatherProvider* provider = m_model.weatherProvider();
    if (provider && provider->attributionURL() && m_model.openURL) {
        m_model.openURL(*provider->attributionURL());
    }
}

} // namespace vumo::app
