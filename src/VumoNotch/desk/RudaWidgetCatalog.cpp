/*
 * Joins each widget id to the view and presenter maker that its own folder supplies, and provides
 * the maker for the expanded now-playing card. Nothing is shown from here: RudaWidgets looks kinds
 * up in the returned map and runs a maker when a presenter is first asked for.
 */
#include "VumoNotch/desk/RudaWidgetCatalog.h"

#include "VumoNotch/desk/audio/AudioDeviceWidgetPresenter.h"
#include "VumoNotch/desk/calendar/CalendarWidgetPresenter.h"
#include "VumoNotch/desk/clipboard/ClipboardWidgetPresenter.h"
#include "VumoNotch/desk/media/MediaWidgetPresenter.h"
#include "VumoNotch/desk/mirror/MirrorWidgetPresenter.h"
#include "VumoNotch/desk/notes/NotesWidgetPresenter.h"
#include "VumoNotch/desk/pomodoro/PomodoroWidgetPresenter.h"
#include "VumoNotch/desk/quickapps/QuickAppsWidgetPresenter.h"
#include "VumoNotch/desk/shortcuts/ShortcutsWidgetPresenter.h"
#include "VumoNotch/desk/timers/TimerWidgetPresenter.h"
#include "VumoNotch/desk/todos/TodoWidgetPresenter.h"
#include "VumoNotch/desk/weather/WeatherWidgetPresenter.h"
#include "VumoNotch/views/MediaCardPresenter.h"

namespace vumo::app {

// The ids are matched exactly, including case, so "audiodevice" would not find "audioDevice". The
// map sorts by id, so the order of the entries below has no effect, and each id can appear only
// once.
RudaWidgetKinds rudaWidgetKinds(const RudaWidgetEnvironment& environment) {
    // Each widget's folder makes its own entry.
    return {
        {QStringLiteral("media"), mediaWidgetKind(environment)},
        {QStringLiteral("audioDevice"), audioDeviceWidgetKind(environment)},
        {QStringLiteral("todos"), todoWidgetKind(environment)},
        {QStringLiteral("timer"), timerWidgetKind(environment)},
        {QStringLiteral("pomodoro"), pomodoroWidgetKind(environment)},
        {QStringLiteral("clipboard"), clipboardWidgetKind(environment)},
        {QStringLiteral("quickApps"), quickAppsWidgetKind(environment)},
        {QStringLiteral("weather"), weatherWidgetKind(environment)},
        {QStringLiteral("calendar"), calendarWidgetKind(environment)},
        {QStringLiteral("shortcuts"), shortcutsWidgetKind(environment)},
        {QStringLiteral("notes"), notesWidgetKind(environment)},
        {QStringLiteral("mirror"), mirrorWidgetKind(environment)},
    };
}

PresenterMaker mediaCardMaker(const RudaWidgetEnvironment& environment) {
    // The environment is captured by copy because the maker runs after this call has returned. The
    // copy holds references, so the clock and scheduler themselves must still exist whenever a
    // card is made.
    return [environment](NotchViewModel& model, RudaActions&) -> std::unique_ptr<QObject> {
        return std::make_unique<MediaCardPresenter>(model, environment.clock, environment.scheduler);
    };
}

} // namespace vumo::app
