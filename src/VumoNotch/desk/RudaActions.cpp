#include "VumoNotch/desk/RudaActions.h"

#include "VumoNotch/desk/RudaHub.h"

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
    hub().removeTrayItems(hub().pipelineRunner().undo());
}

void RudaActions::pasteIntoTray() {
    hub().trayStore().addFromPasteboard(m_environment.clipboard,
                                        [model = QPointer<NotchViewModel>(&m_model)](const auto& added) {
                                            if (model && !added.empty()) {
                                                model->send(kit::NotchEvent::selectTab(kit::RudaTab::tray));
                                            }
                                        });
}

void RudaActions::removeTrayItems(const std::vector<services::TrayItem>& items) {
    for (const auto& item : items) {
        hub().trayStore().remove(item);
    }
}

void RudaActions::clearTray() {
    hub().trayStore().removeAll();
}

void RudaActions::mediaCommand(const services::MediaCommand& command) {
    if (m_model.onMediaCommand) {
        m_model.onMediaCommand(command);
    }
}

void RudaActions::requestCalendarAccess() {
    hub().requestCalendarAccess();
}

void RudaActions::openCalendarSettings() {
    if (hub().onOpenCalendarSettings) {
        hub().onOpenCalendarSettings();
    }
}

void RudaActions::openCalendarEvent(const services::CalendarEvent& event) {
    hub().openCalendarEvent(event);
}

void RudaActions::addTodo(const QString& text) {
    if (sync::RudaRepository* repository = hub().repository()) {
        repository->addTodo(text);
    }
}

void RudaActions::toggleTodo(kit::Uuid id) {
    if (sync::RudaRepository* repository = hub().repository()) {
        repository->toggleTodo(id);
    }
}

void RudaActions::renameTodo(kit::Uuid id, const QString& text) {
    if (sync::RudaRepository* repository = hub().repository()) {
        repository->renameTodo(id, text);
    }
}

void RudaActions::favoriteTodo(kit::Uuid id) {
    if (sync::RudaRepository* repository = hub().repository()) {
        repository->favoriteTodo(id);
    }
}

void RudaActions::deleteTodo(kit::Uuid id) {
    if (sync::RudaRepository* repository = hub().repository()) {
        repository->deleteTodo(id);
    }
}

void RudaActions::addTimer(double seconds) {
    hub().addTimer(seconds);
}

void RudaActions::toggleTimer(const services::VumoTimer& timer) {
    hub().timerStore().toggle(timer, m_environment.clock.now());
}

void RudaActions::removeTimer(const services::VumoTimer& timer) {
    hub().timerStore().remove(timer);
}

QString RudaActions::noteText() const {
    const sync::RudaRepository* repository = hub().repository();
    return repository ? repository->noteText() : QString();
}

void RudaActions::setNoteText(const QString& text) {
    if (sync::RudaRepository* repository = hub().repository()) {
        repository->saveNote(text);
    }
}

void RudaActions::commitNote(const QString& editorText) {
    sync::RudaRepository* repository = hub().repository();
    if (repository != nullptr && editorText != repository->noteText()) {
        repository->saveNote(editorText);
    }
}

void RudaActions::runShortcut(const sync::ShortcutSnapshot& shortcut) {
    hub().shortcutsService().run(kit::ShortcutEntry{shortcut.id, shortcut.shortcutName.toStdString(),
                                                    toStd(shortcut.customName), shortcut.symbol.toStdString(),
                                                    toStd(shortcut.textInput)});
}

void RudaActions::configureShortcuts() {
    openSettings();
    m_environment.notifications.post(RudaNotifications::openShortcuts);
}

QImage RudaActions::quickAppIcon(const services::QuickApp& app, int edgePixels) const {
    return hub().quickAppsService().icon(app, edgePixels);
}

bool RudaActions::isQuickAppMissing(const services::QuickApp& app) const {
    return hub().quickAppsService().isMissing(app);
}

std::optional<services::QuickAppEntry> RudaActions::quickAppEntry(const services::QuickApp& app) const {
    return hub().quickAppsService().entry(app);
}

platform::RunningSnapshot RudaActions::runningQuickApps(const std::vector<services::QuickApp>& apps) const {
    return hub().quickAppsService().running(apps);
}

void RudaActions::launchQuickApp(const services::QuickApp& app) {
    hub().quickAppsService().launch(app);
}

void RudaActions::configureQuickApps() {
    openSettings();
    m_environment.notifications.post(RudaNotifications::openQuickApps);
}

void RudaActions::restoreClip(const services::Clip& clip) {
    hub().clipboardService().restore(clip);
}

void RudaActions::removeClip(const services::Clip& clip) {
    hub().clipboardService().remove(clip);
}

void RudaActions::clearClipboard() {
    hub().clipboardService().clear();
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
    const auto refresh = [hub = QPointer<RudaHub>(&hub()), reread, &scheduler] {
        if (!hub || reread->done) {
            return;
        }
        reread->done = true;
        scheduler.cancel(reread->fallback);
        hub->refreshAudioDevices();
    };

    services::AudioService* audio = hub().audio();
    // The answer comes on the audio thread, perhaps after these actions are gone; the refresh checks
    // its hub on the main thread.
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
    hub().weatherProvider().requestLocationAccess();
}

void RudaActions::openWeatherSources() {
    const auto& url = hub().weatherProvider().attributionURL();
    if (url && hub().openURL) {
        hub().openURL(*url);
    }
}

} // namespace vumo::app
