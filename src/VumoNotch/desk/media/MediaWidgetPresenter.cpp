/*
 * Builds the media widget's content from the playing record, the playback position, the scrub
 * state, the user's styles and a tint taken from the artwork. A new record renews the tint and
 * then refreshes; a change of settings only refreshes. The tint is kept between these, so making
 * the content costs no new look at the picture.
 */
#include "VumoNotch/desk/media/MediaWidgetPresenter.h"

#include "VumoNotch/desk/RudaWidgets.h"
#include "VumoNotch/desk/media/MediaLaunchPromptModel.h"

#include "VumoKit/settings/SettingsStore.h"
#include "VumoNotch/core/artwork/ArtworkTint.h"
#include "VumoNotch/core/media/MediaTiming.h"
#include "VumoNotch/core/surface/NotchPanel.h"
#include "VumoNotch/core/surface/NotchViewModel.h"

namespace vumo::app {

MediaWidgetPresenter::MediaWidgetPresenter(NotchViewModel& model, const kit::ClockSource& clock,
                                           platform::Scheduler& scheduler, ArtworkTint& tint,
                                           std::unique_ptr<QObject> launchPrompt, QObject* parent)
    : MediaPresenter(model, clock, scheduler, &MediaTiming::hasKnownLength, parent), m_tint(tint),
      m_launchPrompt(std::move(launchPrompt)) {
    // Any settings revision refreshes, whichever setting changed; `makeContent` reads the styles
    // afresh, so none are stored here.
    m_settings = m_model.settings().observeRevision([this](std::int64_t) { refresh(); });
    // Gives the first tint and content. While the base constructor runs, a virtual call would not
    // reach this class's overrides, so the call belongs here.
    recordChanged();
}

MediaWidgetPresenter::~MediaWidgetPresenter() = default;

// The tint is read when the record changes, not at every tick: it hashes the whole picture.
void MediaWidgetPresenter::recordChanged() {
    // Set before the refresh, so that content made from then on has the new record's tint and not
    // the last one's.
    m_artTint = m_tint.color(m_model.nowPlaying().artwork);
    refresh();
}

MediaPlayerContent MediaWidgetPresenter::makeContent() const {
    const kit::SettingsStore& settings = m_model.settings();
    return MediaPlayerContent::widget(m_model.nowPlaying(), position(), m_scrub.scrubbing(),
                                      settings.mediaWidgetStyle(), settings.nowPlayingBarStyle(), m_artTint);
}

// The media player, or the launch prompt while nothing with a title plays.
RudaWidgetKind mediaWidgetKind(const RudaWidgetEnvironment& environment) {
    return {QStringLiteral("MediaWidget.qml"),
            [environment](NotchViewModel& model, RudaActions&) -> std::unique_ptr<QObject> {
                // Each widget gets a launch prompt of its own and owns it, while the tint is the
                // environment's shared one.
                return std::make_unique<MediaWidgetPresenter>(
                    model, environment.clock, environment.scheduler, environment.tint,
                    std::make_unique<MediaLaunchPromptModel>(environment.applications));
            }};
}

} // namespace vumo::app
