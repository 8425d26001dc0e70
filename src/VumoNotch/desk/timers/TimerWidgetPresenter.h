#pragma once

#include "VumoKit/support/Date.h"
#include "VumoNotch/desk/timers/TimerActions.h"
#include "VumoNotch/desk/timers/TimerRowListModel.h"
#include "VumoNotch/views/ViewClock.h"

#include <QObject>
#include <QPointF>
#include <QStringList>

#include <array>
#include <optional>

namespace vumo::kit {
class ClockSource;
}
namespace vumo::platform {
class HapticFeedback;
class Scheduler;
} // namespace vumo::platform

namespace vumo::app {

struct RudaWidgetEnvironment;
struct RudaWidgetKind;

class RudaActions;
class NotchViewModel;

// The Desk's timer widget: the shared countdowns of the notch's model as rows ticking every half
// second while the widget is shown, and, while there is none, the choice of a new one's length on
// the duration picker's wheels and the preset chips. The chosen length is its own and lives as long
// as the presenter; every countdown change goes through the Desk actions.
class TimerWidgetPresenter final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* rows READ rows CONSTANT)
    Q_PROPERTY(bool hasTimers READ hasTimers NOTIFY hasTimersChanged)
    // Seconds; the length "Start" and "Add Timer" give a new countdown.
    Q_PROPERTY(double duration READ duration WRITE setDuration NOTIFY durationChanged)
    // What the wheels show of the duration.
    Q_PROPERTY(int hours READ hours NOTIFY choiceChanged)
    Q_PROPERTY(int minutes READ minutes NOTIFY choiceChanged)
    Q_PROPERTY(int seconds READ seconds NOTIFY choiceChanged)
    Q_PROPERTY(QStringList presetTexts READ presetTexts CONSTANT)
    // The chip whose length is chosen; -1 for none.
    Q_PROPERTY(int selectedPreset READ selectedPreset NOTIFY choiceChanged)
    Q_PROPERTY(bool canStart READ canStart NOTIFY choiceChanged)

public:
    // A wheel ticks at most once in this many seconds.
    static constexpr double hapticSpacing = 0.04;
    static constexpr double initialDuration = 300;

    // Everything given must outlive the presenter.
    TimerWidgetPresenter(NotchViewModel& model, RudaActions& actions, const kit::ClockSource& clock,
                         platform::Scheduler& scheduler, platform::HapticFeedback& haptics,
                         QObject* parent = nullptr);

    TimerRowListModel* rows() { return &m_rows; }
    bool hasTimers() const { return m_rows.rowCount() > 0; }
    double duration() const { return m_duration; }
    // Taken as given; the wheels show it clamped to whole seconds within a day and write that back.
    void setDuration(double duration);
    int hours() const;
    int minutes() const;
    int seconds() const;
    QStringList presetTexts() const;
    int selectedPreset() const;
    bool canStart() const;

    // The view came on screen or left it; the rows tick only in between.
    Q_INVOKABLE void setShown(bool shown);
    // Out of range does nothing.
    Q_INVOKABLE void choosePreset(int index);
    // A wheel (0 hours, 1 minutes, 2 seconds) came on screen at `value`: it starts ticking afresh and
    // writes back the whole seconds it shows.
    Q_INVOKABLE void wheelAppeared(int wheel, int value);
    // A wheel's centre row is now `value`: a tick, then the new total is written. Writing the total
    // the duration already holds changes nothing, so the wheels and the duration never chase each
    // other.
    Q_INVOKABLE void wheelMoved(int wheel, int value);
    // A countdown of the chosen length; "Start" only from one second on, "Add Timer" always.
    Q_INVOKABLE void start();
    Q_INVOKABLE void addTimer();
    // Pauses or resumes the row's countdown; an id no longer listed does nothing.
    Q_INVOKABLE void toggle(const QString& id);
    // The row's menu at a point in screen coordinates.
    Q_INVOKABLE void showMenu(const QString& id, QPointF globalPosition);

signals:
    void hasTimersChanged();
    void durationChanged();
    void choiceChanged();

private:
    void refreshRows();
    void haptic(int wheel);

    NotchViewModel& m_model;
    RudaActions& m_actions;
    TimerActions m_timerActions;
    const kit::ClockSource& m_source;
    platform::HapticFeedback& m_haptics;
    ViewClock m_clock;
    kit::Date m_now;
    TimerRowListModel m_rows;
    double m_duration = initialDuration;
    // Per wheel; none stands for the distant past.
    std::array<std::optional<kit::Date>, 3> m_lastHaptic;
};

// The widget's entry in the Desk's catalogue.
RudaWidgetKind timerWidgetKind(const RudaWidgetEnvironment& environment);

} // namespace vumo::app
