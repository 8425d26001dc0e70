#include "VumoNotch/desk/RudaWidgetCatalog.h"

#include "VumoNotch/desk/audio/AudioDeviceWidgetPresenter.h"
#include "VumoNotch/desk/calendar/CalendarWidgetPresenter.h"
#include "VumoNotch/desk/clipboard/ClipboardWidgetPresenter.h"
#include "VumoNotch/desk/media/MediaLaunchPromptModel.h"
#include "VumoNotch/desk/media/MediaWidgetPresenter.h"
#include "VumoNotch/desk/mirror/MirrorController.h"
#include "VumoNotch/desk/mirror/MirrorWidgetPresenter.h"
#include "VumoNotch/desk/notes/NotesWidgetPresenter.h"
#include "VumoNotch/desk/pomodoro/PomodoroWidgetPresenter.h"
#include "VumoNotch/desk/quickapps/QuickAppsWidgetPresenter.h"
#include "VumoNotch/desk/shortcuts/ShortcutsWidgetPresenter.h"
#include "VumoNotch/desk/timers/TimerWidgetPresenter.h"
#include "VumoNotch/desk/todos/TodoWidgetPresenter.h"
#include "VumoNotch/desk/weather/WeatherWidgetPresenter.h"
#include "VumoNotch/views/MediaCardPresenter.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "VumoPlatform/workspace/SettingsPages.h"

namespace vumo::app {

RudaWidgetKinds rudaWidgetKinds(const RudaWidgetEnvironment& services) {
    RudaWidgetKinds kinds;
    // One entry per widget, each in a block of its own.
    // The media player, or the launch prompt while nothing with a title plays.
    kinds.emplace(QStringLiteral("media"),
                  RudaWidgetKind{QStringLiteral("MediaWidget.qml"),
                                 [services](NotchViewModel& model, RudaActions&) -> std::unique_ptr<QObject> {
                                     return std::make_unique<MediaWidgetPresenter>(
                                         model, services.clock, services.scheduler, services.tint,
                                         std::make_unique<MediaLaunchPromptModel>(services.applications));
                                 }});

    // The sound outputs.
    kinds.emplace(QStringLiteral("audioDevice"),
                  RudaWidgetKind{QStringLiteral("AudioDeviceWidget.qml"),
                                 [](NotchViewModel& model, RudaActions& actions) {
                                     return std::make_unique<AudioDeviceWidgetPresenter>(model, actions);
                                 }});

    // The synced to-dos.
    kinds.emplace(
        QStringLiteral("todos"),
        RudaWidgetKind{QStringLiteral("TodoWidget.qml"), [](NotchViewModel& model, RudaActions& actions) {
                           return std::make_unique<TodoWidgetPresenter>(model, actions);
                       }});

    // The countdowns, and the choice of a new one's length while there is none.
    kinds.emplace(QStringLiteral("timer"),
                  RudaWidgetKind{QStringLiteral("TimerWidget.qml"),
                                 [services](NotchViewModel& model, RudaActions& actions) {
                                     return std::make_unique<TimerWidgetPresenter>(
                                         model, actions, services.clock, services.scheduler,
                                         services.haptics);
                                 }});

    // The pomodoro clock of the buddy director.
    kinds.emplace(
        QStringLiteral("pomodoro"),
        RudaWidgetKind{QStringLiteral("PomodoroWidget.qml"),
                       [services](NotchViewModel&, RudaActions& actions) -> std::unique_ptr<QObject> {
                           return std::make_unique<PomodoroWidgetPresenter>(actions.hub(), services.clock,
                                                                            services.scheduler);
                       }});

    // The clipboard history.
    kinds.emplace(QStringLiteral("clipboard"),
                  RudaWidgetKind{QStringLiteral("ClipboardWidget.qml"),
                                 [services](NotchViewModel& model, RudaActions& actions) {
                                     return std::make_unique<ClipboardWidgetPresenter>(model, actions,
                                                                                       services.scheduler);
                                 }});

    // The quick-launch applications.
    kinds.emplace(
        QStringLiteral("quickApps"),
        RudaWidgetKind{QStringLiteral("QuickAppsWidget.qml"),
                       [services](NotchViewModel& model, RudaActions& actions) -> std::unique_ptr<QObject> {
                           return std::make_unique<QuickAppsWidgetPresenter>(model, actions, services.clock,
                                                                             services.scheduler);
                       }});

    // The current weather, and what to do while there is none.
    kinds.emplace(
        QStringLiteral("weather"),
        RudaWidgetKind{
            QStringLiteral("WeatherWidget.qml"), [services](NotchViewModel& model, RudaActions& actions) {
                const QString anchor = QStringLiteral("Privacy_LocationServices");
                platform::SettingsPages& pages = services.settingsPages;
                return std::make_unique<WeatherWidgetPresenter>(
                    model, actions,
                    WeatherWidgetPresenter::SettingsPage{[&pages, anchor] { return pages.canOpen(anchor); },
                                                         [&pages, anchor] { pages.open(anchor); }});
            }});

    // The agenda of the user's calendars.
    kinds.emplace(
        QStringLiteral("calendar"),
        RudaWidgetKind{QStringLiteral("CalendarWidget.qml"),
                       [services](NotchViewModel& model, RudaActions& actions) -> std::unique_ptr<QObject> {
                           return std::make_unique<CalendarWidgetPresenter>(model, actions, services.clock,
                                                                            services.scheduler);
                       }});

    // The chosen shortcuts, each run with a click.
    kinds.emplace(QStringLiteral("shortcuts"),
                  RudaWidgetKind{QStringLiteral("ShortcutsWidget.qml"),
                                 [](NotchViewModel& model, RudaActions& actions) {
                                     return std::make_unique<ShortcutsWidgetPresenter>(model, actions);
                                 }});

    // The synced scratch note.
    kinds.emplace(
        QStringLiteral("notes"),
        RudaWidgetKind{QStringLiteral("NotesWidget.qml"), [](NotchViewModel& model, RudaActions& actions) {
                           return std::make_unique<NotesWidgetPresenter>(model, actions);
                       }});

    // The round camera mirror. Its camera is started and stopped on a thread of its own, since a
    // camera can take seconds to come on.
    kinds.emplace(QStringLiteral("mirror"),
                  RudaWidgetKind{QStringLiteral("MirrorWidget.qml"),
                                 [services](NotchViewModel&, RudaActions&) -> std::unique_ptr<QObject> {
                                     return std::make_unique<MirrorWidgetPresenter>(
                                         std::make_unique<MirrorController>(
                                             std::make_unique<platform::ThreadSerialQueue>("vumo.mirror"),
                                             services.mirrorCameras),
                                         services.mirrorCameras);
                                 }});
    return kinds;
}

PresenterMaker mediaCardMaker(const RudaWidgetEnvironment& services) {
    return [services](NotchViewModel& model, RudaActions&) -> std::unique_ptr<QObject> {
        return std::make_unique<MediaCardPresenter>(model, services.clock, services.scheduler);
    };
}

} // namespace vumo::app
