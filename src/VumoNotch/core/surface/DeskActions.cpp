/*
 * Carries out what the Desk and the drawer ask for by passing each request to the model, one of
 * its services or a notification. Services are fetched from the model at the time of the call and
 * may be null; the request is then dropped or a default comes back. After changes to the tray,
 * timers, clips or audio device, the list is set on the model again, mostly as read back from the
 * service, so the views follow what the service holds. Pasting and audio switching can finish
 * later and therefore hold the model through a QPointer.
 */
#include "VumoNotch/core/surface/DeskActions.h"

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

// Keeps an absent text absent instead of turning it into an empty string.
std::optional<std::string> toStd(const std::optional<QString>& text) {
    return text ? std::optional(text->toStdString()) : std::nullopt;
}

} // namespace

// The model is held by reference and not owned, so it has to outlive calls made on these actions.
DeskActions::DeskActions(NotchViewModel& model, const DeskEnvironment& environment, QObject* parent)
    : QObject(parent), m_model(model), m_environment(environment) {}

void DeskActions::popUpMenu(const NotchMenu& menu, QPoint globalPosition) {
    // An empty menu is not shown, and without a popper the request is dropped.
    if (m_menuPopper && !menu.empty()) {
        m_menuPopper(menu, globalPosition);
    }
}

void DeskActions::selectTab(const QString& tab) {
    // A name that is no RudaTab raw value is ignored, and the current tab stays.
    if (const auto value = kit::fromRawValue<kit::RudaTab>(tab.toStdString())) {
        m_model.send(kit::NotchEvent::selectTab(*value));
    }
}

void DeskActions::close() {
    m_model.send(kit::NotchEvent::forceClose());
}

void DeskActions::openSettings() {
    m_environment.notifications.post(DeskNotifications::openSettings);
}

void DeskActions::undoPipeline() {
    services::PipelineRunner* runner = m_model.services().pipelineRunner;
    // Without a runner the model is still told, with nothing to take off.
    m_model.removeTrayItems(runner ? runner->undo() : QList<QUrl>());
}

// The completion captures a guarded pointer to the model and not this object, so it can still run
// after these actions are gone. When nothing was added, neither the items nor the tab change.
void DeskActions::pasteIntoTray() {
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
                                 // Sent after the items are set, so the model already holds the
                                 // new list when the Tray tab is selected.
                                 model->send(kit::NotchEvent::selectTab(kit::RudaTab::tray));
                             });
}

void DeskActions::removeTrayItems(const std::vector<services::TrayItem>& items) {
    services::TrayStore* store = m_model.services().trayStore;
    if (!store || items.empty()) {
        return;
    }
    for (const auto& item : items) {
        store->remove(item);
    }
    // The list is read back from the store once, after the last removal, so the model gets one
    // update however many items went.
    m_model.setTrayItems(store->items());
}

void DeskActions::clearTray() {
    if (services::TrayStore* store = m_model.services().trayStore) {
        store->removeAll();
    }
    // Runs without a store too, so items left in the model do not stay on view.
    m_model.setTrayItems({});
}

void DeskActions::mediaCommand(const services::MediaCommand& command) {
    // The hook is optional; calling an empty std::function would throw.
    if (m_model.onMediaCommand) {
        m_model.onMediaCommand(command);
    }
}

void DeskActions::requestCalendarAccess() {
    m_model.requestCalendarAccess();
}

void DeskActions::openCalendarSettings() {
    if (m_model.onOpenCalendarSettings) {
        m_model.onOpenCalendarSettings();
    }
}

void DeskActions::openCalendarEvent(const services::CalendarEvent& event) {
    m_model.openCalendarEvent(event);
}

// Like the other to-do calls below, this just hands the change to the repository. Nothing is set
// on the model here, and without a repository the edit is dropped.
void DeskActions::addTodo(const QString& text) {
    if (sync::RudaRepository* repository = m_model.services().repository) {
        repository->addTodo(text);
    }
}

void DeskActions::toggleTodo(kit::Uuid id) {
    if (sync::RudaRepository* repository = m_model.services().repository) {
        repository->toggleTodo(id);
    }
}

void DeskActions::renameTodo(kit::Uuid id, const QString& text) {
    if (sync::RudaRepository* repository = m_model.services().repository) {
        repository->renameTodo(id, text);
    }
}

void DeskActions::favoriteTodo(kit::Uuid id) {
    if (sync::RudaRepository* repository = m_model.services().repository) {
        repository->favoriteTodo(id);
    }
}

void DeskActions::deleteTodo(kit::Uuid id) {
    if (sync::RudaRepository* repository = m_model.services().repository) {
        repository->deleteTodo(id);
    }
}

void DeskActions::addTimer(double seconds) {
    m_model.addTimer(seconds);
}

void DeskActions::toggleTimer(const services::VumoTimer& timer) {
    if (services::TimerStore* store = m_model.services().timerStore) {
        // The time comes from the environment's clock, so whoever supplies that clock controls
        // what the store takes as now.
        store->toggle(timer, m_environment.clock.now());
    }
    refreshTimers();
}

void DeskActions::removeTimer(const services::VumoTimer& timer) {
    if (services::TimerStore* store = m_model.services().timerStore) {
        store->remove(timer);
    }
    refreshTimers();
}

// Copies the store's timers into the model after a toggle or removal. Without a store the model's
// list is emptied.
void DeskActions::refreshTimers() {
    services::TimerStore* store = m_model.services().timerStore;
    m_model.setTimers(store ? store->timers() : std::vector<services::VumoTimer>());
}

QString DeskActions::noteText() const {
    const sync::RudaRepository* repository = m_model.services().repository;
    return repository ? repository->noteText() : QString();
}

// Saves on each call, even when the text is unchanged; commitNote() is the variant that compares
// first.
void DeskActions::setNoteText(const QString& text) {
    if (sync::RudaRepository* repository = m_model.services().repository) {
        repository->saveNote(text);
    }
}

// Writes only when the editor differs from the stored note, so committing an untouched note causes
// no save.
void DeskActions::commitNote(const QString& editorText) {
    sync::RudaRepository* repository = m_model.services().repository;
    if (repository != nullptr && editorText != repository->noteText()) {
        repository->saveNote(editorText);
    }
}

void DeskActions::runShortcut(const sync::ShortcutSnapshot& shortcut) {
    if (services::ShortcutsService* service = m_model.services().shortcutsService) {
        // Rebuilds the synced snapshot as the entry type the service runs, turning QString into
        // UTF-8 std::string. The optional custom name and text input stay absent when they are not
        // set.
        service->run(kit::ShortcutEntry{shortcut.id, shortcut.shortcutName.toStdString(),
                                        toStd(shortcut.customName), shortcut.symbol.toStdString(),
                                        toStd(shortcut.textInput)});
    }
}

// Two notifications in a fixed order: first the settings are asked to open, then to go to the
// shortcuts. configureQuickApps() follows the same pattern.
void DeskActions::configureShortcuts() {
    openSettings();
    m_environment.notifications.post(DeskNotifications::openShortcuts);
}

QImage DeskActions::quickAppIcon(const services::QuickApp& app, int edgePixels) const {
    const services::QuickAppsService* service = m_model.services().quickAppsService;
    return service ? service->icon(app, edgePixels) : QImage();
}

bool DeskActions::isQuickAppMissing(const services::QuickApp& app) const {
    const services::QuickAppsService* service = m_model.services().quickAppsService;
    // Without a service an app counts as present, so it is not reported missing merely because
    // nothing can look it up.
    return service && service->isMissing(app);
}

std::optional<services::QuickAppEntry> DeskActions::quickAppEntry(const services::QuickApp& app) const {
    const services::QuickAppsService* service = m_model.services().quickAppsService;
    return service ? service->entry(app) : std::nullopt;
}

platform::RunningSnapshot DeskActions::runningQuickApps(const std::vector<services::QuickApp>& apps) const {
    const services::QuickAppsService* service = m_model.services().quickAppsService;
    return service ? service->running(apps) : platform::RunningSnapshot();
}

void DeskActions::launchQuickApp(const services::QuickApp& app) {
    if (services::QuickAppsService* service = m_model.services().quickAppsService) {
        service->launch(app);
    }
}

void DeskActions::configureQuickApps() {
    openSettings();
    m_environment.notifications.post(DeskNotifications::openQuickApps);
}

void DeskActions::restoreClip(const services::Clip& clip) {
    if (services::ClipboardService* service = m_model.services().clipboardService) {
        service->restore(clip);
    }
}

void DeskActions::removeClip(const services::Clip& clip) {
    services::ClipboardService* service = m_model.services().clipboardService;
    if (service) {
        service->remove(clip);
    }
    // The remaining clips come from the service, not from the model's old list; with no service
    // the model ends up with none.
    m_model.setClips(service ? service->clips() : std::vector<services::Clip>());
}

void DeskActions::clearClipboard() {
    if (services::ClipboardService* service = m_model.services().clipboardService) {
        service->clear();
    }
    m_model.setClips({});
}

// Sends the request, then makes sure one refresh follows by one of three ways: at once when the
// request could not be sent, on the answer, or when the fallback timer runs out. The copies of the
// refresh share one Reread, so whichever runs first sets done and the others return. If the timer
// fires first, for example, a late answer changes nothing.
void DeskActions::selectAudioDevice(const services::AudioOutputDevice& device) {
    // The list is read back whether or not the switch took: once, on the server's answer or, when
    // none comes, after a while, so the check mark shows what the server made of the request.
    struct Reread {
        bool done = false;
        platform::Scheduler::TimerId fallback = 0;
    };
    // Shared ownership keeps the flag and timer id alive for the answer and the timer, both of
    // which can run after this method has returned.
    auto reread = std::make_shared<Reread>();
    platform::Scheduler& scheduler = m_model.scheduler();
    const auto refresh = [model = QPointer<NotchViewModel>(&m_model), reread, &scheduler] {
        // The model is checked first, so a refresh that outlives it returns before using the
        // scheduler reference taken from it.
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
        // Posted to the application object and not to this one, because these actions may be
        // destroyed before the answer arrives.
        platform::postTo(QCoreApplication::instance(), refresh);
    });
    // No audio service, or a request that was not accepted, leaves no answer to wait for, so the
    // list is read back right away.
    if (!sent) {
        refresh();
        return;
    }
    // If the refresh has already run by now, a timer would have nothing left to do.
    if (!reread->done) {
        reread->fallback = scheduler.scheduleOnce(audioAnswerWait, refresh);
    }
}

void DeskActions::requestLocationAccess() {
    if (services::WeatherProvider* provider = m_model.weatherProvider()) {
        provider->requestLocationAccess();
    }
}

void DeskActions::openWeatherSources() {
    services::WeatherProvider* provider = m_model.weatherProvider();
    // Needs all three: a provider, an attribution URL from it and a hook that opens URLs.
    // Otherwise nothing happens.
    if (provider && provider->attributionURL() && m_model.openURL) {
        m_model.openURL(*provider->attributionURL());
    }
}

} // namespace vumo::app
