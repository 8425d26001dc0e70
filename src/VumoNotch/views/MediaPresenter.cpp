/*
 * Keeps a media view's content current and passes its commands on. A changed record, a clock tick
 * and the scrub machine's callback all end in refresh(), which asks the subclass for new content
 * and notifies only if it differs. Buttons and finished drags both leave through send() to the
 * model.
 */
#include "VumoNotch/views/MediaPresenter.h"

#include "VumoNotch/core/surface/NotchPanel.h"
#include "VumoNotch/core/surface/NotchViewModel.h"

namespace vumo::app {

namespace {

// Running time shows to the second; twice a second keeps it from lagging visibly.
constexpr kit::TimeInterval tickInterval = 0.5;

} // namespace

MediaPresenter::MediaPresenter(NotchViewModel& model, const kit::ClockSource& clock,
                               platform::Scheduler& scheduler, ScrubMachine::Guard takesDrags,
                               QObject* parent)
    : QObject(parent), m_model(model), m_scrub(scheduler, takesDrags, [this] { refresh(); }),
      m_clock(clock, scheduler, tickInterval) {
    // The lambda calls the virtual when the signal arrives, so a subclass's override runs. No
    // content is built here, because makeContent() is still pure during this constructor; the
    // subclass makes the first refresh.
    connect(&m_model, &NotchViewModel::nowPlayingChanged, this, [this] { recordChanged(); });
    connect(&m_clock, &ViewClock::ticked, this, &MediaPresenter::refresh);
}

MediaPresenter::~MediaPresenter() = default;

void MediaPresenter::command(const QString& name) {
    if (const auto media = NotchViewModel::transportCommand(name)) {
        send(*media);
    }
}

void MediaPresenter::scrub(double x, double width) {
    m_scrub.change(x, width, m_model.nowPlaying());
}

// Without a taken drag the release yields no value, and no seek is sent.
void MediaPresenter::endScrub() {
    if (const auto seconds = m_scrub.release()) {
        send(services::MediaCommand::seek(*seconds));
    }
}

void MediaPresenter::setShown(bool shown) {
    m_clock.setShown(shown);
}

void MediaPresenter::refresh() {
    MediaPlayerContent content = makeContent();
    if (content == m_content) {
        return;
    }
    // Stored before the signal, so that whoever reads content() in response gets the new value.
    m_content = std::move(content);
    emit contentChanged();
}

void MediaPresenter::send(const services::MediaCommand& command) {
    m_model.sendMedia(command);
}

double MediaPresenter::position() const {
    return m_scrub.position(m_model.nowPlaying(), m_clock.now());
}

} // namespace vumo::app
