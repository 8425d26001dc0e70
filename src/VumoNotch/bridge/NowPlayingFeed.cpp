/*
 * Decides when what plays becomes a pill, and which one. handle stores each state, passes it to
 * the callback, then clears or presents, and last checks for a new item to peek at. Settings,
 * front-application and Focus changes arrive between states and work from the stored m_state, so a
 * pill can change without a new report. m_hiddenByFront holds the last verdict on hiding; handle
 * and followFront both write it, and refreshPlayingPill relies on it.
 */
#include "VumoNotch/bridge/NowPlayingFeed.h"

#include "VumoKit/activity/ActivityCoordinator.h"
#include "VumoKit/settings/SettingsStore.h"
#include "VumoNotch/bridge/ActivitySurface.h"
#include "VumoNotch/bridge/NowPlayingPill.h"
#include "VumoNotch/bridge/PayloadRoad.h"
#include "VumoPlatform/diagnostics/DiagnosticsLog.h"
#include "VumoPlatform/runtime/MainThread.h"
#include "VumoPlatform/workspace/FrontmostApplication.h"

#include <algorithm>
#include <utility>

namespace vumo::app {

using kit::ActivityKind;
using kit::ActivityPriority;

NowPlayingFeed::NowPlayingFeed(PayloadRoad& road, kit::SettingsStore& settings,
                               platform::FrontmostApplication* frontmost, const platform::DiagnosticsLog& log,
                               std::function<void(const services::NowPlayingState&)> changed, QObject* parent)
    : QObject(parent), m_road(road), m_settings(settings), m_frontmost(frontmost), m_log(log),
      m_changed(std::move(changed)) {}

void NowPlayingFeed::start() {
    m_settingsObservation =
        m_settings.observeRevision(platform::weakCallback(this, [](NowPlayingFeed* feed, std::int64_t) {
            feed->dropNowPlaying();
            // The observer runs on every settings revision, so the last seen value filters out
            // those that leave the hide setting alone. As the two booleans differ here, negating
            // the seen one brings it up to date.
            if (feed->m_settings.nowPlayingHideWhileSourceActive() != feed->m_hideWhileInFrontSeen) {
                feed->m_hideWhileInFrontSeen = !feed->m_hideWhileInFrontSeen;
                feed->followFront();
            }
        }));
    m_hideWhileInFrontSeen = m_settings.nowPlayingHideWhileSourceActive();
    if (m_frontmost != nullptr) {
        m_frontObservation =
            m_frontmost->observeChanges(platform::weakCallback(this, [](NowPlayingFeed* feed) {
                // Forgets the cached application so that nowPlayingHidden reads it afresh, which
                // it does only while the hide setting is on.
                feed->m_front.reset();
                feed->followFront();
            }));
    }
}

void NowPlayingFeed::stop() {
    m_settingsObservation.reset();
    m_frontObservation.reset();
}

void NowPlayingFeed::trace(const QString& message) const {
    m_log.write(message);
}

// With now-playing pills switched off, none may stay behind in the coordinator.
void NowPlayingFeed::dropNowPlaying() {
    if (m_settings.nowPlayingEnabled()) {
        return;
    }
    clearNowPlaying();
}

void NowPlayingFeed::clearNowPlaying() {
    const auto isMedia = [](const std::optional<kit::ActivityPayload>& p) {
        return p && p->kind() == ActivityKind::nowPlaying;
    };
    kit::ActivityCoordinator& coordinator = m_road.coordinator();
    const auto& queue = coordinator.queue();
    const bool queued = std::any_of(queue.begin(), queue.end(), [](const kit::ActivityPayload& p) {
        return p.kind() == ActivityKind::nowPlaying;
    });
    // A now-playing payload can be current, ambient or queued; only when it is in none of them is
    // the clear skipped. Whether it was current has to be read before clearing, since only then
    // must the surface be told to show what is current now.
    const bool wasShown = isMedia(coordinator.current());
    if (!wasShown && !isMedia(coordinator.ambient()) && !queued) {
        return;
    }
    coordinator.clear(ActivityKind::nowPlaying);
    if (wasShown) {
        m_road.surface().showCurrent();
    }
}

void NowPlayingFeed::handle(const services::NowPlayingState& state) {
    // Taken before m_state is overwritten: presentNowPlaying needs the earlier flag to tell a
    // pause or a resume from a repeated report.
    const bool wasPlaying = m_state.isPlaying;
    m_state = state;
    if (m_changed) {
        m_changed(state);
    }
    const bool enabled = m_settings.nowPlayingEnabled();
    // Must follow the assignment of m_state, because nowPlayingHidden compares the player named
    // there. Storing the verdict lets followFront act only when it flips.
    m_hiddenByFront = nowPlayingHidden();
    if (!enabled) {
        dropNowPlaying();
    } else if (m_hiddenByFront) {
        clearNowPlaying();
    } else {
        presentNowPlaying(state, wasPlaying);
    }

    const QString key = state.itemKey();
    trace(QStringLiteral("media playing=%1 title=%2 key=%3 art=%4")
              .arg(state.isPlaying ? QStringLiteral("true") : QStringLiteral("false"),
                   state.title.value_or(QStringLiteral("-")), key.left(24))
              .arg(state.artwork ? state.artwork->size() : 0));

    // Only a playing item with a key unlike the last one counts as new, so pausing and resuming
    // one track brings no second peek, while tracks A, B, A count as three items. The key is
    // recorded even while pills are off or hidden, so switching them on does not peek at a track
    // already under way.
    if (!state.isPlaying || key.isEmpty() || m_lastMediaItemKey == key.toStdString()) {
        return;
    }
    m_lastMediaItemKey = key.toStdString();
    // exchange returns the earlier value, so only the first item seen stops here. Its peek is
    // suppressed, but the ambient pill was already handled above.
    if (!std::exchange(m_primed, true)) {
        trace(QStringLiteral("media primed, suppressing first pill"));
        return;
    }
    if (enabled && !m_hiddenByFront && m_settings.nowPlayingPeekOnChange()) {
        trace(QStringLiteral("media EMIT %1").arg(state.title.value_or(QStringLiteral("-"))));
        m_road.sendPill(mediaPill(state, ActivityPriority::queued, true, m_settings.inactivityTimeout()));
    }
}

void NowPlayingFeed::followFocus(const services::FocusModeState& focus) {
    m_focus = focus;
    refreshPlayingPill();
}

kit::ActivityPayloadFields NowPlayingFeed::mediaPill(const services::NowPlayingState& state,
                                                     kit::ActivityPriority priority, bool playing,
                                                     kit::TimeInterval duration) const {
    return focusInPlaceOfWaveform(nowPlayingPill(state, priority, playing, duration), m_focus,
                                  m_settings.focusReplaceWaveform());
}

// The playing pill follows a Focus coming or going where it waits, and in place while it shows. Called while
// the Focus gate is open, so the replacement passes it.
void NowPlayingFeed::refreshPlayingPill() {
    if (!m_state.isPlaying || !m_settings.nowPlayingEnabled() || m_hiddenByFront) {
        return;
    }
    kit::ActivityCoordinator& coordinator = m_road.coordinator();
    auto playing = kit::ActivityPayload(
        kit::Uuid::random(), mediaPill(m_state, ActivityPriority::ambient, true, nowPlayingAmbientDuration),
        m_road.now());
    // Only a showing ambient pill is replaced in place. A peek has queued priority and is left to
    // finish, while the new version waits in the ambient slot. This is read before setAmbient,
    // which may alter the coordinator.
    const auto& current = coordinator.current();
    const bool shown = current && current->kind() == ActivityKind::nowPlaying &&
                       current->priority() == ActivityPriority::ambient;
    coordinator.setAmbient(playing);
    if (shown) {
        m_road.emitPayload(playing);
    }
}

void NowPlayingFeed::presentNowPlaying(const services::NowPlayingState& state, bool wasPlaying) {
    kit::ActivityCoordinator& coordinator = m_road.coordinator();
    const auto& current = coordinator.current();
    const bool showsMedia = current && current->kind() == ActivityKind::nowPlaying;
    if (state.isPlaying) {
        auto playing = kit::ActivityPayload(
            kit::Uuid::random(), mediaPill(state, ActivityPriority::ambient, true, nowPlayingAmbientDuration),
            m_road.now());
        // The pill is emitted when nothing shows, or when playback starts while a now-playing
        // pill, such as the paused one, is up. In other cases, such as a volume pill on show or a
        // further report while playing, only the ambient slot is updated.
        if (!current || (showsMedia && !wasPlaying)) {
            m_road.emitPayload(playing);
        } else {
            coordinator.setAmbient(std::move(playing));
        }
    } else {
        // Only the change from playing to paused sends the paused pill, and only over a visible
        // now-playing pill; a pause under another pill passes silently. The ambient slot is
        // emptied either way, so no playing pill waits there during a pause.
        if (wasPlaying && showsMedia) {
            m_road.sendPill(
                mediaPill(state, ActivityPriority::ambient, false, m_settings.inactivityTimeout()));
        }
        coordinator.setAmbient(std::nullopt);
    }
}

bool NowPlayingFeed::nowPlayingHidden() const {
    const bool hide = m_settings.nowPlayingHideWhileSourceActive();
    if (!hide || m_frontmost == nullptr) {
        return false;
    }
    // The outer optional tells whether the front application was read, the inner one whether there
    // is any. An absent application is therefore cached too, and not asked for again until the
    // next change.
    if (!m_front) {
        m_front = m_frontmost->applicationId();
    }
    return nowPlayingHiddenByFront(hide, m_state, *m_front);
}

// The pill leaves when the player comes to the front and, while it still plays, returns when the
// player leaves it, as it would have shown had it never been hidden.
void NowPlayingFeed::followFront() {
    const bool hidden = nowPlayingHidden();
    if (hidden == m_hiddenByFront) {
        return;
    }
    m_hiddenByFront = hidden;
    trace(QStringLiteral("media %1 by the application in front").arg(hidden ? "hidden" : "shown"));
    if (hidden) {
        clearNowPlaying();
    } else if (m_settings.nowPlayingEnabled() && m_state.isPlaying) {
        // Passing false makes this count as a start of playback, so a now-playing pill still on
        // show is replaced instead of only updating the ambient slot.
        presentNowPlaying(m_state, false);
    }
}

} // namespace vumo::app
