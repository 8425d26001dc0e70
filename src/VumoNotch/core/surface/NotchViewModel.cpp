// Longer than 500 lines: one screen's notch (its state under the machine, its sizes, its drop lanes
// and the panel that follows them), which change together.
#include "VumoNotch/core/surface/NotchViewModel.h"

#include "VumoKit/activity/ActivityKind.h"
#include "VumoKit/settings/SettingsStore.h"
#include "VumoKit/support/ClockSource.h"
#include "VumoNotch/core/surface/NotchModelHost.h"
#include "VumoNotch/core/surface/NotchPanel.h"
#include "VumoNotch/core/surface/RudaPacking.h"
#include "VumoPlatform/haptics/HapticFeedback.h"
#include "VumoPlatform/runtime/Scheduler.h"
#include "VumoServices/pipelines/DropOptions.h"
#include "VumoServices/pipelines/PipelineRunner.h"
#include "VumoServices/profile/BuildProfile.h"
#include "VumoUI/activity/ActivityMetrics.h"
#include "VumoUI/tokens/NotchMetrics.h"
#include "VumoUI/tokens/Vumo.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace vumo::app {

namespace {

using kit::NotchState;
using Tag = kit::NotchState::Tag;

// Seconds the window waits before shrinking or showing the glow: as long as the views' springs.
constexpr kit::TimeInterval openSettle = 0.42;
// Also the delay for an expanded activity and a drop target: only a state that isOpen() gets the
// longer one.
constexpr kit::TimeInterval closeSettle = 0.34;

bool wantsGlow(const NotchState& state) {
    return state.tag() == Tag::activityExpanded || state.tag() == Tag::open || state.tag() == Tag::dropTarget;
}

// Ambient playback is handled like the idle notch: it may show the hover hint and has its own size
// in place of a measured pill width.
bool isAmbientNowPlaying(const kit::ActivityPayload& payload) {
    return payload.kind() == kit::ActivityKind::nowPlaying &&
           payload.priority() == kit::ActivityPriority::ambient;
}

} // namespace

NotchViewModel::NotchViewModel(services::NotchGeometry geometry, const NotchModelEnvironment& environment,
                               QObject* parent)
    : QObject(parent), m_env(environment), m_geometry(std::move(geometry)),
      m_machine(NotchState::closed(), environment.settings.notchGuards()) {
    // Measured once here, so updateContentSize() has a value to compare with from the first change
    // on. Settings such as the content padding enter the pill width, so each settings revision
    // measures again.
    m_contentSize = contentSize(m_state);
    m_settingsChanges = m_env.settings.observeRevision([this](std::int64_t) { refreshContentSize(); });
}

NotchViewModel::~NotchViewModel() = default;

double NotchViewModel::bottomRadius(const NotchState& state) {
    if (state.isOpen()) {
        return ui::Vumo::Radius::notchBottomOpen;
    }
    if (state.isMediaCard()) {
        return ui::Vumo::Radius::notchBottomCard;
    }
    return ui::Vumo::Radius::notchBottomClosed;
}

// Runs one event through the state machine and carries out what follows: the hover hint first,
// then the new state with its size, window, keyboard and corner radius, and last the effects the
// machine returned. Effects are handled even when the state stays the same, and they find the
// model already in its new state.
void NotchViewModel::send(const kit::NotchEvent& event) {
    if (isHoverPinned() && event.tag() == kit::NotchEvent::Tag::hoverEnded) {
        return;
    }
    // Read again for each event, so a changed setting counts from the next event without the
    // machine being rebuilt.
    m_machine.setGuards(m_env.settings.notchGuards());
    // Needs m_state as it was before the event: whether a hover raises the hint depends on the
    // state the pointer came upon.
    updateHoverHint(event);

    const auto effects = m_machine.apply(event);
    const NotchState next = m_machine.state();
    if (next != m_state) {
        // Worked out before setState() overwrites m_state. Going from one tab to another inside
        // the drawer is a new state too, but not an entry.
        const bool entersDrawer = next.isOpen() && !m_state.isOpen();
        // Set ahead of the state, so whoever reacts to stateChanged already reads the motion that
        // belongs to it.
        setMotion(next.isOpen() ? QStringLiteral("open") : QStringLiteral("close"));
        setState(next);
        tellDrawnSize();
        resizeWindow(next);
        if (NotchPanel* panel = m_panel.data()) {
            // A hover leaves the keyboard, Escape included, with the user's window until one of the
            // drawer's text fields is used or a click lands in it; a click that opens it takes it.
            if (!next.isOpen()) {
                panel->holdKeyboardWhileOpen(false);
            } else if (entersDrawer && event.tag() == kit::NotchEvent::Tag::click) {
                panel->holdKeyboardWhileOpen(true);
            }
            panel->setDrawnBottomRadius(bottomRadius(next));
            panel->setBackdropEnabled(m_env.settings.progressiveBlur());
        }
        // Told last, when the panel has its new canvas and the keyboard hold is settled.
        if (entersDrawer) {
            emit drawerOpened();
        }
    }

    for (const auto& effect : effects) {
        switch (effect.tag()) {
        case kit::NotchEffect::Tag::requestKeyboardFocus:
            if (NotchPanel* panel = m_panel.data()) {
                // An effect that carries no value counts as giving the keyboard up.
                panel->requestKeyboardFocus(effect.keyboardFocus().value_or(false));
            }
            break;
        case kit::NotchEffect::Tag::haptic:
            performHaptic();
            break;
        default:
            // Effects the model does not handle itself belong to the host; while there is none
            // they are dropped.
            if (m_host) {
                m_host->handleEffect(effect);
            }
            break;
        }
    }
}

void NotchViewModel::updateHoverHint(const kit::NotchEvent& event) {
    const bool was = m_isHovering;
    switch (event.tag()) {
    case kit::NotchEvent::Tag::hoverEnded:
        // Cleared whatever the state is, so a hint raised on the closed notch does not outlast the
        // hover once the notch has opened.
        setHovering(false);
        break;
    case kit::NotchEvent::Tag::hoverBegan:
        if (m_state.tag() != Tag::closed && !isAmbientMedia()) {
            return; // an open drawer, a pill or a drop target raises no hint
        }
        setHovering(true);
        break;
    default:
        return;
    }
    // A repeated hoverBegan ends here, so one hover gives one haptic tick and one placement.
    if (m_isHovering == was) {
        return;
    }
    if (m_isHovering) {
        performHaptic();
    }
    setMotion(QStringLiteral("hover"));
    if (NotchPanel* panel = m_panel.data()) {
        // The hint places the window at once whether it grows or shrinks; the delayed shrink
        // belongs to state changes in resizeWindow().
        placePanel(*panel, currentCanvasSize());
    }
    tellDrawnSize();
}

// Grows the window at once but shrinks it late, so the views have room for their whole animation.
// Going from a 600x200 canvas to 200x60 outside the drawer, the drawn canvas is 200x60 right away
// while the frame keeps its size for 0.34 seconds. Call it after setState(), since it takes the
// size measured there.
void NotchViewModel::resizeWindow(const NotchState& target) {
    NotchPanel* panel = m_panel.data();
    if (!panel) {
        return;
    }
    // The target is the current state, whose size is measured already.
    const kit::Size canvas = currentCanvasSize();
    const kit::TimeInterval delay = target.isOpen() ? openSettle : closeSettle;
    const kit::Size current = panel->currentCanvas();
    // One larger side is enough: 300x60 to 200x90 counts as growing. An unchanged size takes the
    // shrinking road, where the later placement sets the same canvas again.
    const bool grows = current.width < canvas.width || current.height < canvas.height;

    // The glow waits until the window has grown and the views have settled; it leaves at once.
    const QPointer<NotchViewModel> weakModel(this);
    // The scheduled calls may run after the model or the panel is gone, hence weak pointers to
    // both.
    const QPointer<NotchPanel> weakPanel(panel);
    // The state is compared again when the delay ends. A drawer opened and closed within 0.42
    // seconds therefore gets no late glow, as the state is no longer the one it was scheduled for.
    if (wantsGlow(target) && !panel->backdropWantedByState()) {
        m_env.scheduler.scheduleOnce(delay, [weakModel, weakPanel, target] {
            if (weakModel && weakPanel && weakModel->m_state == target) {
                weakPanel->setBackdropWantedByState(true);
            }
        });
    } else {
        // Also reached when the glow is wanted and already on, where the call changes nothing;
        // otherwise it hides the glow without waiting.
        panel->setBackdropWantedByState(wantsGlow(target));
    }

    if (grows) {
        placePanel(*panel, canvas);
        return;
    }
    // Shrinking: the glow follows the shape the views animate down, and the window follows later.
    panel->setDrawnCanvas(canvas);
    // setDrawnCanvas() only stores the size. The glow can shrink inside the larger frame because
    // it is placed from the frame's centre line and top edge, which both sizes share.
    panel->syncBackdrop();
    m_env.scheduler.scheduleOnce(delay, [weakModel, weakPanel, target] {
        if (weakModel && weakPanel && weakModel->m_state == target) {
            // The size is read when the delay ends, not captured, because hover or a setting may
            // have changed it while the state stayed the same.
            weakModel->placePanel(*weakPanel, weakModel->currentCanvasSize());
        }
    });
}

void NotchViewModel::placePanel(NotchPanel& panel, kit::Size canvas) {
    panel.place(canvas, m_geometry.screenFrame, m_geometry.notchCenterX());
}

// Feeds the scroll steps to the recognizer, which keeps the gesture between calls. Both direction
// settings are passed in before each step. An event is sent only when a step completes an intent,
// and the current state helps decide which event that is.
void NotchViewModel::handleScroll(double dx, double dy, kit::SwipePhase phase) {
    const kit::SettingsStore& settings = m_env.settings;
    if (!settings.gesturesWhileHovering()) {
        return;
    }
    m_scroll.setNaturalVertical(settings.naturalMovement());
    m_scroll.setInvertHorizontal(settings.invertMediaGestures());
    if (const auto intent = m_scroll.consume(dx, dy, phase, m_env.clock.now())) {
        send(kit::ScrollGestureRecognizer::event(*intent, m_state));
    }
}

// Built from the geometry on each call, so there is no second copy to renew after setGeometry().
ui::NotchMetrics NotchViewModel::sizes() const {
    return {m_geometry.notchSize, m_geometry.openHeaderHeight(), m_geometry.screenFrame.width()};
}

// Hover, layout and the drawer's tab come from the model and not from the argument, which is why
// setState() and setHovering() store their value before measuring. An activity state is relied on
// to carry a payload.
kit::Size NotchViewModel::contentSize(const NotchState& state) const {
    const ui::NotchMetrics sizes = this->sizes();
    switch (state.tag()) {
    case Tag::peek:
        return sizes.peek();
    case Tag::activity: {
        const auto payload = state.payload();
        if (isAmbientNowPlaying(*payload)) {
            return sizes.ambientMedia(m_isHovering);
        }
        return {pillWidth(*payload, false), sizes.pillHeight()};
    }
    case Tag::activityExpanded: {
        const auto payload = state.payload();
        if (payload->kind() == kit::ActivityKind::nowPlaying) {
            return sizes.mediaCard();
        }
        return {pillWidth(*payload, true), ui::NotchMetrics::expandedPillHeight()};
    }
    case Tag::open:
        return sizes.drawer(m_layout.totalWidth, rudaHeight());
    case Tag::hidden:
        return {0, 0};
    case Tag::closed:
        return sizes.closed(m_isHovering);
    case Tag::dropTarget:
        return sizes.dropTarget();
    }
    return {0, 0};
}

double NotchViewModel::pillWidth(const kit::ActivityPayload& payload, bool expanded) const {
    return m_env.metrics.width(payload, expanded, m_geometry.notchSize.width,
                               ui::NotchMetrics::pillChromePadding(m_env.settings.contentPadding()));
}

kit::Size NotchViewModel::canvasSize(const NotchState& state) const {
    return sizes().canvas(contentSize(state));
}

// Takes the stored size instead of measuring again, so the window and the interactive area agree
// with the size the views read.
kit::Size NotchViewModel::currentCanvasSize() const {
    return sizes().canvas(m_contentSize);
}

// The tallest placed item sets the height: preferred heights of 120 and 180 give 180. Another tab,
// or a layout with nothing placed, gets the standard height.
double NotchViewModel::rudaHeight() const {
    if (m_state.tab() != kit::RudaTab::ruda || m_layout.placements.empty()) {
        return ui::Vumo::Metric::rudaHeight;
    }
    double tallest = 0;
    for (const auto& placement : m_layout.placements) {
        tallest = std::max(tallest, kit::preferredHeight(placement.id));
    }
    return tallest;
}

// The canvas centred along the top of a window `width` wide: a 200-wide canvas in a 600-wide
// window starts at x = 200. During a delayed shrink this is already the smaller target, so the rim
// that is about to go takes no pointer. A hidden notch takes none at all.
kit::Rect NotchViewModel::interactiveRect(double width) const {
    if (m_state.tag() == Tag::hidden) {
        return {};
    }
    const kit::Size canvas = currentCanvasSize();
    return {{(width - canvas.width) / 2, 0}, canvas};
}

bool NotchViewModel::isAmbientMedia() const {
    return m_state.tag() == Tag::activity && isAmbientNowPlaying(*m_state.payload());
}

void NotchViewModel::recomputeLayout() {
    const kit::RudaLayout layout =
        rudapacking::pack(m_env.settings, m_env.profile.isSandboxed(), sizes().drawerLayoutWidth());
    if (layout != m_layout) {
        m_layout = layout;
        // Measured before layoutChanged goes out, so its receivers read a size that matches the
        // new layout.
        const bool sizeChanged = updateContentSize();
        emit layoutChanged();
        if (sizeChanged) {
            emit contentSizeChanged();
        }
    }
    // Done for an open drawer even when the layout came out the same, because the screen frame may
    // have changed: setGeometry() stores and signals but moves no window.
    if (m_state.isOpen()) {
        if (NotchPanel* panel = m_panel.data()) {
            placePanel(*panel, currentCanvasSize());
            tellDrawnSize();
        }
    }
}

void NotchViewModel::setGeometry(const services::NotchGeometry& geometry) {
    if (geometry == m_geometry) {
        return;
    }
    m_geometry = geometry;
    const bool sizeChanged = updateContentSize();
    emit geometryChanged();
    if (sizeChanged) {
        emit contentSizeChanged();
    }
}

void NotchViewModel::setNowPlaying(const services::NowPlayingState& nowPlaying) {
    if (nowPlaying == m_nowPlaying) {
        return;
    }
    m_nowPlaying = nowPlaying;
    emit nowPlayingChanged();
}

void NotchViewModel::setMirroredFrames(const QHash<QString, QImage>& frames) {
    // Images compare by content, so a new set holding equal pictures raises no signal.
    if (frames == m_mirroredFrames) {
        return;
    }
    m_mirroredFrames = frames;
    emit mirroredFramesChanged();
}

void NotchViewModel::setHoveredLane(std::optional<int> lane) {
    if (lane == m_hoveredLane) {
        return;
    }
    m_hoveredLane = lane;
    emit hoveredLaneChanged();
}

// Builds the lanes from left to right: the shelf, then AirDrop if the host can share, then the
// pipelines that take these files. With AirDrop and two pipelines the indexes run from 0 to 3. An
// empty list of files leaves no lanes.
void NotchViewModel::beginDrag(const QList<QUrl>& urls) {
    if (urls != m_dragURLs) {
        m_dragURLs = urls;
        emit dragURLsChanged();
    }
    // The hovered lane is an index into the old lanes and could point at a different one in the
    // new list.
    setHoveredLane(std::nullopt);
    std::vector<kit::DropLane> lanes;
    if (!urls.isEmpty()) {
        lanes.push_back(kit::DropLane::shelf());
        if (m_host && m_host->isSharingAvailable()) {
            lanes.push_back(kit::DropLane::airDrop());
        }
        if (m_env.settings.pipelinesEnabled() && m_env.pipelines) {
            const auto order = m_env.settings.pipelineOrder();
            // An empty saved order is passed on as no order, not as an order that names nothing.
            const auto pipelines =
                m_env.pipelines->lanes(urls, order.empty() ? std::nullopt : std::optional(order),
                                       services::dropOptions(m_env.settings));
            for (const auto& pipeline : pipelines) {
                lanes.push_back(kit::DropLane::pipeline(pipeline->id(),
                                                        pipeline->titleFor(urls).toStdString(),
                                                        pipeline->symbolFor(urls).toStdString()));
            }
        }
    }
    if (lanes != m_dragLanes) {
        m_dragLanes = std::move(lanes);
        emit dragLanesChanged();
    }
}

std::optional<int> NotchViewModel::lane(double x, double width) const {
    const auto count = static_cast<double>(m_dragLanes.size());
    // Written as a negation so that a width that is not a number is turned away along with zero
    // and negative ones.
    if (count <= 1 || !(width > 0)) {
        return std::nullopt;
    }
    // Towards zero, so a little left of the strip still counts as its first lane.
    const double index = std::trunc(x / (width / count));
    if (index < 0 || index >= count) {
        return std::nullopt;
    }
    return static_cast<int>(index);
}

// Signals only for the parts that held something, so a call without a drag does nothing.
void NotchViewModel::clearDrag() {
    if (!m_dragURLs.isEmpty()) {
        m_dragURLs.clear();
        emit dragURLsChanged();
    }
    if (!m_dragLanes.empty()) {
        m_dragLanes.clear();
        emit dragLanesChanged();
    }
    setHoveredLane(std::nullopt);
}

void NotchViewModel::setMotion(const QString& motion) {
    if (motion != m_motion) {
        m_motion = motion;
        emit motionChanged();
    }
}

// State and size are both stored before the first signal, so a receiver of stateChanged never
// reads the new state with the old size.
void NotchViewModel::setState(const NotchState& state) {
    m_state = state;
    const bool sizeChanged = updateContentSize();
    emit stateChanged();
    if (sizeChanged) {
        emit contentSizeChanged();
    }
}

void NotchViewModel::setHovering(bool hovering) {
    if (hovering == m_isHovering) {
        return;
    }
    m_isHovering = hovering;
    const bool sizeChanged = updateContentSize();
    emit isHoveringChanged();
    if (sizeChanged) {
        emit contentSizeChanged();
    }
}

// Leaves the signal to the caller, which first announces the change that caused the new size.
bool NotchViewModel::updateContentSize() {
    const kit::Size size = contentSize(m_state);
    if (size == m_contentSize) {
        return false;
    }
    m_contentSize = size;
    return true;
}

void NotchViewModel::refreshContentSize() {
    if (updateContentSize()) {
        emit contentSizeChanged();
    }
}

void NotchViewModel::tellDrawnSize() {
    if (m_host) {
        m_host->drawnSizeMayHaveChanged();
    }
}

void NotchViewModel::pasteIntoTray() {
    if (m_host) {
        m_host->pasteIntoTray();
    }
}

// Without a host nothing is pinned, and send() lets hoverEnded through.
bool NotchViewModel::isHoverPinned() const {
    return m_host && m_host->isHoverPinned();
}

void NotchViewModel::sendMedia(const services::MediaCommand& command) {
    if (m_host) {
        m_host->sendMedia(command);
    }
}

void NotchViewModel::performHaptic() {
    if (m_env.settings.hapticFeedback()) {
        m_env.haptics.performAlignment();
    }
}

QString NotchViewModel::stateName() const {
    static constexpr const char* names[] = {"peek",   "activity", "activityExpanded", "open",
                                            "hidden", "closed",   "dropTarget"};
    // The names are looked up by the tag's number, so they must stand in the enum's order. This
    // check catches a changed count as long as dropTarget stays last; it does not notice two tags
    // trading places.
    static_assert(std::size(names) == static_cast<std::size_t>(kit::NotchState::Tag::dropTarget) + 1);
    return QString::fromLatin1(names[static_cast<int>(m_state.tag())]);
}

QString NotchViewModel::tab() const {
    const auto tab = m_state.tab();
    // A state without a tab gives an empty string.
    return tab ? QString::fromUtf8(kit::rawValue(*tab)) : QString();
}

void NotchViewModel::hoverBegan() {
    send(kit::NotchEvent::hoverBegan());
}

void NotchViewModel::hoverEnded() {
    send(kit::NotchEvent::hoverEnded());
}

void NotchViewModel::click() {
    send(kit::NotchEvent::click());
}

// Renews the keyboard hold for a press in the open drawer. The click that opens it is handled in
// send(), so a press on a closed notch does nothing here.
void NotchViewModel::pressed() {
    if (NotchPanel* panel = m_panel.data(); panel != nullptr && m_state.isOpen()) {
        panel->holdKeyboardWhileOpen(true);
    }
}

void NotchViewModel::scrolled(double dx, double dy, int qtPhase) {
    handleScroll(dx, dy, swipePhase(static_cast<Qt::ScrollPhase>(qtPhase)));
}

void NotchViewModel::transport(const QString& command) {
    if (const auto media = transportCommand(command)) {
        sendMedia(*media);
    }
}

// Names are matched exactly, case included; for any other name there is no command and transport()
// sends nothing.
std::optional<services::MediaCommand> NotchViewModel::transportCommand(const QString& name) {
    if (name == QLatin1String("previous")) {
        return services::MediaCommand::previous();
    }
    if (name == QLatin1String("toggle")) {
        return services::MediaCommand::toggle();
    }
    if (name == QLatin1String("next")) {
        return services::MediaCommand::next();
    }
    return std::nullopt;
}

// No flip is needed for Qt, as the interactive area is already measured from the window's top-left
// corner with y downward.
QRectF NotchViewModel::interactiveRectIn(double width) const {
    const kit::Rect rect = interactiveRect(width);
    return {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height};
}

kit::SwipePhase NotchViewModel::swipePhase(Qt::ScrollPhase phase) {
    switch (phase) {
    case Qt::ScrollBegin:
        return kit::SwipePhase::began;
    case Qt::ScrollUpdate:
        return kit::SwipePhase::changed;
    case Qt::ScrollEnd:
        return kit::SwipePhase::ended;
    // Momentum after the fingers lift, and wheels that report no phase, both end up as none.
    default:
        return kit::SwipePhase::none;
    }
}

} // namespace vumo::app
