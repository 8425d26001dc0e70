#include "VumoNotch/views/NotchRootPresenter.h"

#include "VumoKit/settings/SettingsStore.h"
// The model's header reaches its panel through inline accessors that need the whole type.
#include "VumoNotch/core/surface/NotchPanel.h"
#include "VumoNotch/core/surface/NotchViewModel.h"

namespace vumo::app {

namespace {

QString viewName(NotchRootContent::View view) {
    using V = NotchRootContent::View;
    switch (view) {
    case V::pill:
        return QStringLiteral("pill");
    case V::ambientMedia:
        return QStringLiteral("ambientMedia");
    case V::mediaCard:
        return QStringLiteral("mediaCard");
    case V::ruda:
        return QStringLiteral("ruda");
    case V::dropHint:
        return QStringLiteral("dropHint");
    case V::dropLanes:
        return QStringLiteral("dropLanes");
    case V::none:
        break;
    }
    return QStringLiteral("none");
}

} // namespace

NotchRootPresenter::NotchRootPresenter(NotchViewModel& model, QObject* parent)
    : QObject(parent), m_model(model) {
    for (const auto signal : {&NotchViewModel::stateChanged, &NotchViewModel::isHoveringChanged,
                              &NotchViewModel::contentSizeChanged, &NotchViewModel::geometryChanged,
                              &NotchViewModel::mirroredFramesChanged}) {
        connect(&model, signal, this, &NotchRootPresenter::refresh);
    }
    // Settings are read when drawn; any write may have changed the outline or the padding.
    m_settings = model.settings().observeRevision([this](std::int64_t) { refresh(); });
    refresh();
}

QString NotchRootPresenter::view() const {
    return viewName(m_content.view);
}

QString NotchRootPresenter::motion() const {
    return m_model.motion().isEmpty() ? QStringLiteral("close") : m_model.motion();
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

void NotchRootPresenter::command(const QString& name) {
    m_model.transport(name);
}

void NotchRootPresenter::scroll(double dx, double dy, Qt::ScrollPhase phase) {
    m_model.scrolled(dx, dy, phase);
}

void NotchRootPresenter::refresh() {
    NotchRootContent::Inputs in;
    in.state = m_model.state();
    in.contentSize = m_model.contentSize(in.state);
    in.bottomRadius = NotchViewModel::bottomRadius(in.state);
    in.isHovering = m_model.isHovering();
    in.notchWidth = m_model.geometry().notchSize.width;
    in.contrastOutline = m_model.settings().contrastOutline();
    in.contentPaddingSetting = m_model.settings().contentPadding();
    const auto& frames = m_model.mirroredFrames();
    in.mirroredFrame = [&frames](const std::string& id) -> std::optional<QImage> {
        const auto found = frames.constFind(QString::fromStdString(id));
        return found != frames.cend() ? std::optional<QImage>(*found) : std::nullopt;
    };
    m_content = NotchRootContent::from(in);
    m_pill = m_content.pill.toQml();
    m_cutoutWidth = in.notchWidth;
    emit contentChanged();
}

} // namespace vumo::app
