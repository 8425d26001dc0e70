#pragma once

#include "VumoKit/support/Signal.h"
#include "VumoNotch/desk/pomodoro/PomodoroContent.h"
#include "VumoNotch/views/ViewClock.h"

#include <QObject>

namespace vumo::kit {
class ClockSource;
}

namespace vumo::app {

struct RudaWidgetEnvironment;
struct RudaWidgetKind;

class RudaHub;

// The pomodoro widget: the clock of the model's buddy director at the view's clock, redrawn on every
// change the director reports and on a director coming or going; with none, an idle clock of the
// default lengths. Its buttons ask the director, giving it the time of the tap; without a director
// they do nothing. Main thread only.
class PomodoroWidgetPresenter : public QObject {
    Q_OBJECT
    Q_PROPERTY(vumo::app::PomodoroContent content READ content NOTIFY contentChanged)

public:
    // The hub, clock and scheduler must outlive the presenter.
    PomodoroWidgetPresenter(RudaHub& hub, const kit::ClockSource& clock, platform::Scheduler& scheduler,
                            QObject* parent = nullptr);
    ~PomodoroWidgetPresenter() override;

    const PomodoroContent& content() const { return m_content; }
    const ViewClock& viewClock() const { return m_viewClock; }

    Q_INVOKABLE void start();
    Q_INVOKABLE void togglePause();
    Q_INVOKABLE void skip();
    Q_INVOKABLE void stop();
    // The view came on screen or left it; its clock ticks only in between.
    Q_INVOKABLE void setShown(bool shown);

signals:
    void contentChanged();

private:
    void follow();
    void refresh();

    RudaHub& m_hub;
    const kit::ClockSource& m_clock;
    ViewClock m_viewClock;
    kit::Subscription m_watch;
    PomodoroContent m_content;
};

// The widget's entry in the Desk's catalogue.
RudaWidgetKind pomodoroWidgetKind(const RudaWidgetEnvironment& environment);

} // namespace vumo::app
