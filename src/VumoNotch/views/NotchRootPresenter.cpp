#include "VumoNotch/views/NotchRootPresenter.h"

#include "VumoKit/settings/SettingsStore.h"
#include "VumoPlatform/support/QtText.h"
// The model's header reaches its panel through inline accessors that need the whole type.
#include "VumoNotch/core/surface/NotchPanel.h"
#include "VumoNotch/core/surface/NotchViewModel.h"

#include <utility>

namespace vumo::app {

NotchRootPresenter::NotchRootPresenter(NotchViewModel& model, QObject* parent)
    : QObject(parent), m_model(model) {
    // Each of these tells of one change, with the model's content size already measured for it; the
    // content size's own signal would only repeat them.
    for (const auto signal :
         {&NotchViewModel::stateChanged, &NotchViewModel::isHoveringChanged, &NotchViewModel::geometryChanged,
          &NotchViewModel::layoutChanged, &NotchViewModel::mirroredFramesChanged}) {
        connect(&model, signal, this, &NotchRootPresenter::refresh);
    }
    // A drag shows its lanes once there are two to choose from.
    connect(&model, &NotchViewModel::dragLanesChanged, this, &NotchRootPresenter::refresh);
    connect(&model, &NotchViewModel::motionChanged, this, &NotchRootPresenter::refreshMotion);
    // Settings are read when drawn; any write may have changed the outline or the padding. The model
    // subscribed first, so its content size is current here.
    m_settings = model.settings().observeRevision([this](std::int64_t) { refresh(); });
    refreshMotion();
    refresh();
}

QString NotchRootPresenter::view() const {
    return platform::toQString(kit::rawValue(m_content.view));
}

void NotchRootPresenter::refreshMotion() {
    // Before the first change the notch rests as if just closed.
    const QString motion = m_model.motion().isEmpty() ? QStringLiteral("close") : m_model.motion();
    if (motion != m_motion) {
        m_motion = motion;
        emit motionChanged();
    }
}

void NotchRootPresenter::hoverBegan() {
    m_model.hoverBegan();
}

void NotchRootPresenter::hoverEnded() {
    m_model.hoverEnded();
}

void NotchRootPresenter::click() {
    m_model.click();
}

void NotchRootPresenter::pressed() {
    m_model.pressed();
}

void NotchRootPresenter::command(const QString& name) {
    m_model.transport(name);
}

void NotchRootPresenter::scroll(double dx, double dy, Qt::ScrollPhase phase) {
    m_model.scrolled(dx, dy, phase);
}

void NotchRootPresenter::refresh() {
    NotchRootContent::Inputs in;
    in.state = m_model.state();
    in.contentSize = m_model.currentContentSize();
    in.bottomRadius = NotchViewModel::bottomRadius(in.state);
    in.isHovering = m_model.isHovering();
    in.notchWidth = m_model.geometry().notchSize.width;
    in.contrastOutline = m_model.settings().contrastOutline();
    in.contentPaddingSetting = m_model.settings().contentPadding();
    in.dragLaneCount = m_model.dragLanes().size();
    const kit::SettingsStore& settings = m_model.settings();
    in.soundBar = {settings.soundBarStyle(), settings.soundSpeed()};
    in.displayBar = {settings.displayBarStyle(), settings.displaySpeed()};
    const auto& frames = m_model.mirroredFrames();
    in.mirroredFrame = [&frames](const std::string& id) -> std::optional<QImage> {
        const auto found = frames.constFind(platform::toQString(id));
        return found != frames.cend() ? std::optional<QImage>(*found) : std::nullopt;
    };
    NotchRootContent next = NotchRootContent::from(in);
    const double cutoutWidth = in.notchWidth;
    if (next == m_content && cutoutWidth == m_cutoutWidth) {
        return;
    }
    const NotchRootContent was = std::exchange(m_content, std::move(next));
    const double cutoutWas = std::exchange(m_cutoutWidth, cutoutWidth);
    // Every value is current before the first signal, so a handler may read any of them.
    const auto tell = [this](bool changed, void (NotchRootPresenter::*signal)()) {
        if (changed) {
            emit(this->*signal)();
        }
    };
    tell(was.view != m_content.view, &NotchRootPresenter::viewChanged);
    tell(was.pill != m_content.pill, &NotchRootPresenter::pillChanged);
    tell(was.expanded != m_content.expanded, &NotchRootPresenter::expandedChanged);
    tell(was.appearScale != m_content.appearScale, &NotchRootPresenter::appearScaleChanged);
    tell(was.surfaceSize.width != m_content.surfaceSize.width, &NotchRootPresenter::surfaceWidthChanged);
    tell(was.surfaceSize.height != m_content.surfaceSize.height, &NotchRootPresenter::surfaceHeightChanged);
    tell(was.bottomRadius != m_content.bottomRadius, &NotchRootPresenter::bottomRadiusChanged);
    tell(was.contentPadding != m_content.contentPadding, &NotchRootPresenter::contentPaddingChanged);
    tell(was.hidden != m_content.hidden, &NotchRootPresenter::hiddenChanged);
    tell(was.contrastOutline != m_content.contrastOutline, &NotchRootPresenter::contrastOutlineChanged);
    tell(cutoutWas != m_cutoutWidth, &NotchRootPresenter::cutoutWidthChanged);
    emit contentChanged();
}

} // namespace vumo::app
