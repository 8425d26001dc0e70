/*
 * Builds the table that ties each Desk widget id to its QML file and to a function that makes the
 * presenter behind it. Filling the table makes no presenter: that happens when a maker is called
 * with a notch's model and actions, and each call hands a fresh presenter to its caller. Makers
 * that need shared services keep a copy of the bundle of references, so they may outlast the
 * bundle passed in but not the services it refers to. The media card's maker takes the same two
 * arguments but is returned on its own, outside the table.
 */
#include "VumoNotch/shell/DeskWidgetCatalog.h"

#include "VumoNotch/core/mirror/MirrorController.h"
#include "VumoNotch/views/AudioDeviceWidgetPresenter.h"
#include "VumoNotch/views/CalendarWidgetPresenter.h"
#include "VumoNotch/views/ClipboardWidgetPresenter.h"
#include "VumoNotch/views/MediaCardPresenter.h"
#include "VumoNotch/views/MediaLaunchPromptModel.h"
#include "VumoNotch/views/MediaWidgetPresenter.h"
#include "VumoNotch/views/MirrorWidgetPresenter.h"
#include "VumoNotch/views/NotesWidgetPresenter.h"
#include "VumoNotch/views/PomodoroWidgetPresenter.h"
#include "VumoNotch/views/QuickAppsWidgetPresenter.h"
#include "VumoNotch/views/ShortcutsWidgetPresenter.h"
#include "VumoNotch/views/TimerWidgetPresenter.h"
#include "VumoNotch/views/TodoWidgetPresenter.h"
#include "VumoNotch/views/WeatherWidgetPresenter.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "VumoPlatform/workspace/SettingsPages.h"

namespace vumo::app {

DeskWidgetKinds deskWidgetKinds(const DeskWidgetServices& services) {
    DeskWidgetKinds kinds;
    // One entry per widget, each in a block of its own.
    // The media player, or the launch prompt while nothing with a title plays.
    kinds.emplace(
        QStringLiteral("media"),
        DeskWidgetKind{QStringLiteral("MediaWidget.qml"),
                       [services](NotchViewModel& model, DeskActions& actions) -> std::unique_ptr<QObject> {
                           // The prompt model is made anew for each presenter and moved into it,
                           // so two notches showing this widget share the application catalog but
                           // not the prompt's state.
                           return std::make_unique<MediaWidgetPresenter>(
                               model, actions, services.clock, services.scheduler, services.tint,
                               std::make_unique<MediaLaunchPromptModel>(services.applications));
                       }});

    // The sound outputs.
    kinds.emplace(QStringLiteral("audioDevice"),
                  DeskWidgetKind{QStringLiteral("AudioDeviceWidget.qml"),
                                 [](NotchViewModel& model, DeskActions& actions) {
                                     // This maker captures nothing, as the presenter works from
                                     // the notch's model and actions alone. The lambda returns a
                                     // pointer to the concrete presenter, which converts to the
                                     // QObject pointer that other makers name as their return
                                     // type.
                                     return std::make_unique<AudioDeviceWidgetPresenter>(model, actions);
                                 }});

    // The synced to-dos.
    kinds.emplace(
        QStringLiteral("todos"),
        DeskWidgetKind{QStringLiteral("TodoWidget.qml"), [](NotchViewModel& model, DeskActions& actions) {
                           return std::make_unique<TodoWidgetPresenter>(model, actions);
                       }});

    // The countdowns, and the choice of a new one's length while there is none.
    kinds.emplace(QStringLiteral("timer"),
                  DeskWidgetKind{QStringLiteral("TimerWidget.qml"),
                                 [services](NotchViewModel& model, DeskActions& actions) {
                                     // The clock and the scheduler come from the captured bundle,
                                     // so they are the same objects for the timers of every notch.
                                     return std::make_unique<TimerWidgetPresenter>(
                                         model, actions, services.clock, services.scheduler,
                                         services.haptics);
                                 }});

    // The pomodoro clock of the buddy director.
    kinds.emplace(QStringLiteral("pomodoro"),
                  DeskWidgetKind{QStringLiteral("PomodoroWidget.qml"),
                                 [services](NotchViewModel& model, DeskActions&) -> std::unique_ptr<QObject> {
                                     // The actions parameter stays unnamed because this presenter
                                     // takes none, yet it has to be in the signature for the maker
                                     // to fit the table.
                                     return std::make_unique<PomodoroWidgetPresenter>(model, services.clock,
                                                                                      services.scheduler);
                                 }});

    // The clipboard history.
    kinds.emplace(QStringLiteral("clipboard"),
                  DeskWidgetKind{QStringLiteral("ClipboardWidget.qml"),
                                 [services](NotchViewModel& model, DeskActions& actions) {
                                     // A scheduler is passed without a clock here, unlike in the
                                     // makers of the timer, pomodoro and calendar presenters.
                                     return std::make_unique<ClipboardWidgetPresenter>(model, actions,
                                                                                       services.scheduler);
                                 }});

    // The quick-launch applications.
    kinds.emplace(
        QStringLiteral("quickApps"),
        DeskWidgetKind{QStringLiteral("QuickAppsWidget.qml"),
                       [services](NotchViewModel& model, DeskActions& actions) -> std::unique_ptr<QObject> {
                           return std::make_unique<QuickAppsWidgetPresenter>(model, actions, services.clock,
                                                                             services.scheduler);
                       }});

    // The current weather, and what to do while there is none.
    kinds.emplace(
        QStringLiteral("weather"),
        DeskWidgetKind{
            QStringLiteral("WeatherWidget.qml"), [services](NotchViewModel& model, DeskActions& actions) {
                // Both lambdas below copy this string, since the local is gone by the time the
                // presenter calls them.
                const QString anchor = QStringLiteral("Privacy_LocationServices");
                // Binding the service to a local reference lets the lambdas capture just the
                // settings pages instead of the whole bundle. Capturing it by reference reaches
                // the service itself, so it stays valid after this maker returns, for as long as
                // the service lives.
                platform::SettingsPages& pages = services.settingsPages;
                // The presenter gets two functions instead of the settings service: one tells
                // whether the location page can be opened, the other opens it. Both use the same
                // anchor, so the answer and the action can't drift apart.
                return std::make_unique<WeatherWidgetPresenter>(
                    model, actions,
                    WeatherWidgetPresenter::SettingsPage{[&pages, anchor] { return pages.canOpen(anchor); },
                                                         [&pages, anchor] { pages.open(anchor); }});
            }});

    // The agenda of the user's calendars.
    kinds.emplace(
        QStringLiteral("calendar"),
        DeskWidgetKind{QStringLiteral("CalendarWidget.qml"),
                       [services](NotchViewModel& model, DeskActions& actions) -> std::unique_ptr<QObject> {
                           return std::make_unique<CalendarWidgetPresenter>(model, actions, services.clock,
                                                                            services.scheduler);
                       }});

    // The chosen shortcuts, each run with a click.
    kinds.emplace(QStringLiteral("shortcuts"),
                  DeskWidgetKind{QStringLiteral("ShortcutsWidget.qml"),
                                 [](NotchViewModel& model, DeskActions& actions) {
                                     return std::make_unique<ShortcutsWidgetPresenter>(model, actions);
                                 }});

    // The synced scratch note.
    kinds.emplace(
        QStringLiteral("notes"),
        DeskWidgetKind{QStringLiteral("NotesWidget.qml"), [](NotchViewModel& model, DeskActions& actions) {
                           return std::make_unique<NotesWidgetPresenter>(model, actions);
                       }});

    // The round camera mirror. Its camera is started and stopped on a thread of its own, since a
    // camera can take seconds to come on.
    kinds.emplace(QStringLiteral("mirror"),
                  DeskWidgetKind{QStringLiteral("MirrorWidget.qml"),
                                 [services](NotchViewModel&, DeskActions&) -> std::unique_ptr<QObject> {
                                     // Ownership nests: the presenter owns the controller, and the
                                     // controller owns its queue, so each mirror presenter brings
                                     // a camera thread of its own. The cameras are passed twice,
                                     // to the controller and to the presenter, and both must get
                                     // the same source.
                                     return std::make_unique<MirrorWidgetPresenter>(
                                         std::make_unique<MirrorController>(
                                             std::make_unique<platform::ThreadSerialQueue>("vumo.mirror"),
                                             services.mirrorCameras),
                                         services.mirrorCameras);
                                 }});
    // The makers inside hold references to the services, so the returned table must not be used
    // after those services are gone.
    return kinds;
}

PresenterMaker mediaCardMaker(const DeskWidgetServices& services) {
    // Copying the bundle matters here: the function returned outlives this call, and a capture by
    // reference would depend on the caller's struct staying alive.
    return [services](NotchViewModel& model, DeskActions& actions) -> std::unique_ptr<QObject> {
        return std::make_unique<MediaCardPresenter>(model, actions, services.clock, services.scheduler);
    };
}

} // namespace vumo::app
