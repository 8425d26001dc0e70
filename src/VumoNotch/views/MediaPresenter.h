#pragma once

#include "VumoKit/support/Signal.h"
#include "VumoNotch/core/media/ScrubMachine.h"
#include "VumoNotch/views/MediaPlayerContent.h"
#include "VumoNotch/views/ViewClock.h"
#include "VumoServices/nowplaying/MediaCommand.h"

#include <QObject>
#include <QString>

namespace vumo::kit {
class ClockSource;
}

namespace vumo::app {

class NotchViewModel;

// What the media widget and the expanded media card have in common as QML binds to them: the
// content of the model's now-playing record at the view's clock, the transport buttons and seeking
// by drag, with every command sent through the Desk actions. Its content notifies only when it
// changed. Main thread only.
class MediaPresenter : public QObject {
    Q_OBJECT
    Q_PROPERTY(vumo::app::MediaPlayerContent content READ content NOTIFY contentChanged)

public:
    ~MediaPresenter() override;

    const MediaPlayerContent& content() const { return m_content; }
    const ViewClock& clock() const { return m_clock; }

    // "previous", "toggle" or "next"; anything else is ignored.
    Q_INVOKABLE void command(const QString& name);
    // The pointer moved to `x` on a bar `width` wide while pressed.
    Q_INVOKABLE void scrub(double x, double width);
    // The pointer let go of the bar: a taken drag seeks.
    Q_INVOKABLE void endScrub();
    // The view came on screen or left it; its clock ticks only in between.
    Q_INVOKABLE void setShown(bool shown);

signals:
    void contentChanged();

protected:
    // The model, clock and scheduler must outlive the presenter.
    MediaPresenter(NotchViewModel& model, const kit::ClockSource& clock, platform::Scheduler& scheduler,
                   ScrubMachine::Guard takesDrags, QObject* parent);

    virtual MediaPlayerContent makeContent() const = 0;
    // The model's record changed.
    virtual void recordChanged() { refresh(); }
    // Builds the content anew, telling QML only of a change.
    void refresh();
    void send(const services::MediaCommand& command);
    // The position the bar and the elapsed text show now.
    double position() const;

    NotchViewModel& m_model;
    ScrubMachine m_scrub;

private:
    ViewClock m_clock;
    MediaPlayerContent m_content;
};

} // namespace vumo::app
