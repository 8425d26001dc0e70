#pragma once

#include "VumoKit/gesture/ScrollGestureRecognizer.h"
#include "VumoKit/lanes/DropLane.h"
#include "VumoKit/notch/NotchStateMachine.h"
#include "VumoKit/ruda/RudaLayout.h"
#include "VumoKit/support/Geometry.h"
#include "VumoKit/support/Signal.h"
#include "VumoServices/geometry/NotchGeometry.h"
#include "VumoServices/nowplaying/MediaCommand.h"
#include "VumoServices/nowplaying/NowPlayingState.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace vumo::kit {
class ClockSource;
class SettingsStore;
} // namespace vumo::kit
namespace vumo::platform {
class HapticFeedback;
class Scheduler;
} // namespace vumo::platform
namespace vumo::services {
class BuildProfile;
class PipelineRunner;
} // namespace vumo::services
namespace vumo::ui {
class ActivityMetrics;
struct NotchMetrics;
} // namespace vumo::ui

namespace vumo::app {

class NotchModelHost;
class NotchPanel;

// What every notch view model of the application shares; each must outlive the models.
struct NotchModelEnvironment {
    kit::SettingsStore& settings;
    const kit::ClockSource& clock;
    platform::Scheduler& scheduler; // the deferred shrink and glow
    platform::HapticFeedback& haptics;
    const ui::ActivityMetrics& metrics; // pill widths
    const services::BuildProfile& profile;
    // The file actions a drag's lanes offer; none offers the shelf alone.
    services::PipelineRunner* pipelines = nullptr;
};

// The model of one screen's notch: its state and hover, the screen's notch geometry, what the pills
// show, the size the notch is drawn at and the size of its window. Every event goes through send(),
// which runs the state machine under the user's switches and then resizes the panel: it grows at
// once and shrinks only after the views have animated down. What it hands on goes to its host.
// Main thread only.
//
// The views' presenters read it and follow its signals; each is sent only when its value changed.
class NotchViewModel final : public QObject {
    Q_OBJECT

public:
    NotchViewModel(services::NotchGeometry geometry, const NotchModelEnvironment& environment,
                   QObject* parent = nullptr);
    ~NotchViewModel() override;

    // The bottom corner radius of the notch outline drawn for a state.
    static double bottomRadius(const kit::NotchState& state);

    // The single entry of every notch event.
    void send(const kit::NotchEvent& event);
    // One scroll sample; a recognised swipe is sent as an event.
    void handleScroll(double dx, double dy, kit::SwipePhase phase);

    // The visible notch shape of a state; zero when nothing is drawn.
    kit::Size contentSize(const kit::NotchState& state) const;
    // contentSize() of the current state, as measured when it last changed.
    kit::Size currentContentSize() const { return m_contentSize; }
    // The content with the canvas margins around it; a sliver of the notch when nothing is drawn.
    kit::Size canvasSize(const kit::NotchState& state) const;
    kit::Size currentCanvasSize() const;
    // The open drawer's body.
    double rudaHeight() const;
    // The canvas rectangle centred in a view of the given width; empty while hidden.
    kit::Rect interactiveRect(double width) const;
    bool isAmbientMedia() const;

    // Lays the Desk out for this screen; an open drawer follows at once.
    void recomputeLayout();

    // A file drag entered: the files it should deliver, and the lanes they may go to (the shelf,
    // AirDrop while sharing is offered, then every pipeline that takes them).
    void beginDrag(const QList<QUrl>& urls);
    // The lane under `x`, measured from the left edge of content `width` wide; none with fewer than
    // two lanes, no width, or beyond either end.
    std::optional<int> lane(double x, double width) const;
    // The drag is over: no files, no lanes, nothing hovered.
    void clearDrag();

    const kit::NotchState& state() const { return m_state; }
    bool isHovering() const { return m_isHovering; }
    const services::NotchGeometry& geometry() const { return m_geometry; }
    void setGeometry(const services::NotchGeometry& geometry);
    kit::SettingsStore& settings() const { return m_env.settings; }
    platform::Scheduler& scheduler() const { return m_env.scheduler; }
    const services::NowPlayingState& nowPlaying() const { return m_nowPlaying; }
    void setNowPlaying(const services::NowPlayingState& nowPlaying);
    // The latest captured picture of each mirrored live activity, by source id.
    const QHash<QString, QImage>& mirroredFrames() const { return m_mirroredFrames; }
    void setMirroredFrames(const QHash<QString, QImage>& frames);
    const kit::RudaLayout& layout() const { return m_layout; }
    const kit::NotchStateMachine& machine() const { return m_machine; }
    const kit::ScrollGestureRecognizer& scroll() const { return m_scroll; }

    const QList<QUrl>& dragURLs() const { return m_dragURLs; }
    const std::vector<kit::DropLane>& dragLanes() const { return m_dragLanes; }
    std::optional<int> hoveredLane() const { return m_hoveredLane; }
    void setHoveredLane(std::optional<int> lane);

    NotchPanel* panel() const { return m_panel.data(); }
    void setPanel(NotchPanel* panel) { m_panel = panel; }

    // None, the start: commands and effects go nowhere, the hover is not pinned and nothing is
    // shared. The host must outlive the model.
    void setHost(NotchModelHost* host) { m_host = host; }
    // A transport command of the views, handed to the host.
    void sendMedia(const services::MediaCommand& command);
    bool isHoverPinned() const;
    // The clipboard into this notch's Tray, by the host's drop road.
    void pasteIntoTray();

    QString stateName() const;
    QString tab() const;
    QString motion() const { return m_motion; }
    QSizeF contentSizeF() const { return {m_contentSize.width, m_contentSize.height}; }
    bool hasHardwareNotch() const { return m_geometry.hasHardwareNotch; }
    double openHeaderHeight() const { return m_geometry.openHeaderHeight(); }
    bool isPlaying() const { return m_nowPlaying.isPlaying; }

    void hoverBegan();
    void hoverEnded();
    void click();
    // A press anywhere on the open drawer takes the keyboard, as the click that opens it does.
    void pressed();
    // Qt's scroll phase (Qt::ScrollPhase).
    void scrolled(double dx, double dy, int qtPhase);
    // "previous", "toggle" or "next".
    void transport(const QString& command);
    // interactiveRect() in the window's own coordinates.
    QRectF interactiveRectIn(double width) const;

    // Qt's scroll phases in the recogniser's terms; momentum and anything else are none.
    static kit::SwipePhase swipePhase(Qt::ScrollPhase phase);
    // The command a view's transport button names ("previous", "toggle", "next"); none for another.
    static std::optional<services::MediaCommand> transportCommand(const QString& name);

signals:
    void stateChanged();
    void motionChanged();
    void isHoveringChanged();
    void contentSizeChanged();
    void geometryChanged();
    void nowPlayingChanged();
    void mirroredFramesChanged();
    void layoutChanged();
    void dragURLsChanged();
    void dragLanesChanged();
    void hoveredLaneChanged();
    // The drawer opened from a state that was not open.
    void drawerOpened();

private:
    void updateHoverHint(const kit::NotchEvent& event);
    void resizeWindow(const kit::NotchState& target);
    // Both canvases, the frame centred on the notch and hanging from the top, then the glow.
    void placePanel(NotchPanel& panel, kit::Size canvas);
    void setMotion(const QString& motion);
    void setState(const kit::NotchState& state);
    void setHovering(bool hovering);
    // Measures the current state's content size; true when it changed. The caller tells of it.
    bool updateContentSize();
    void refreshContentSize();
    double pillWidth(const kit::ActivityPayload& payload, bool expanded) const;
    ui::NotchMetrics sizes() const;
    void performHaptic();
    void tellDrawnSize();

    NotchModelEnvironment m_env;
    kit::NotchState m_state = kit::NotchState::closed();
    bool m_isHovering = false;
    services::NotchGeometry m_geometry;
    services::NowPlayingState m_nowPlaying;
    QHash<QString, QImage> m_mirroredFrames;
    kit::RudaLayout m_layout;
    QList<QUrl> m_dragURLs;
    std::vector<kit::DropLane> m_dragLanes;
    std::optional<int> m_hoveredLane;
    kit::NotchStateMachine m_machine;
    QPointer<NotchPanel> m_panel;
    NotchModelHost* m_host = nullptr;
    kit::ScrollGestureRecognizer m_scroll;
    QString m_motion;
    kit::Size m_contentSize;
    // Pill widths follow the content padding.
    kit::Subscription m_settingsChanges;
};

} // namespace vumo::app
