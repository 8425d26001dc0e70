/*
 * Supplies the expanded media card by joining the model's now-playing record with the payload of
 * the last expanded now-playing activity. A state change may replace that payload and rebuild the
 * content, while a geometry change only touches the cached header height. Skips become seek
 * commands sent through the base class.
 */
#include "VumoNotch/views/MediaCardPresenter.h"

#include "VumoNotch/core/media/MediaTiming.h"
#include "VumoNotch/core/surface/NotchPanel.h"
#include "VumoNotch/core/surface/NotchViewModel.h"

namespace vumo::app {

MediaCardPresenter::MediaCardPresenter(NotchViewModel& model, const kit::ClockSource& clock,
                                       platform::Scheduler& scheduler, QObject* parent)
    : MediaPresenter(model, clock, scheduler, &MediaTiming::hasKnownTiming, parent),
      m_headerHeight(model.openHeaderHeight()) {
    connect(&m_model, &NotchViewModel::stateChanged, this, &MediaCardPresenter::readPayload);
    connect(&m_model, &NotchViewModel::geometryChanged, this, [this] {
        if (m_model.openHeaderHeight() != m_headerHeight) {
            m_headerHeight = m_model.openHeaderHeight();
            emit headerHeightChanged();
        }
    });
    // The model may already be expanded, in which case no signal would announce it. The call
    // belongs here because the base constructor cannot reach this class's makeContent().
    readPayload();
}

MediaCardPresenter::~MediaCardPresenter() = default;

double MediaCardPresenter::headerHeight() const {
    return m_headerHeight;
}

void MediaCardPresenter::skipBack() {
    if (MediaTiming::hasKnownTiming(m_model.nowPlaying())) {
        send(services::MediaCommand::seek(MediaTiming::skipBackTarget(position())));
    }
}

// The duration goes along as well, since a forward skip has to stop at the track's end. Without
// known timing nothing is sent.
void MediaCardPresenter::skipForward() {
    const services::NowPlayingState& state = m_model.nowPlaying();
    if (MediaTiming::hasKnownTiming(state)) {
        send(services::MediaCommand::seek(MediaTiming::skipForwardTarget(position(), state.duration)));
    }
}

// Any state other than an expanded now-playing activity leaves the stored payload untouched, so
// later refreshes still have their fallbacks.
void MediaCardPresenter::readPayload() {
    const kit::NotchState& state = m_model.state();
    if (state.tag() != kit::NotchState::Tag::activityExpanded) {
        return;
    }
    if (auto payload = state.payload(); payload && payload->kind() == kit::ActivityKind::nowPlaying) {
        m_payload = std::move(payload);
        refresh();
    }
}

MediaPlayerContent MediaCardPresenter::makeContent() const {
    return MediaPlayerContent::card(m_model.nowPlaying(), m_payload, position(), m_scrub.scrubbing());
}

} // namespace vumo::app
