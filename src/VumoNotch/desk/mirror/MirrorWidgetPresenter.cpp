/*
 * Leads the mirror from coming on screen to a running picture: access check, then the controller's
 * start, then its completion, each answering later on the main thread. Every appearance remembers
 * the controller's generation, and answers change the state only while that appearance is still
 * the one shown. Pictures come by a separate stream and are taken only in the live state.
 */
#include "VumoNotch/desk/mirror/MirrorWidgetPresenter.h"

#include "VumoNotch/desk/RudaWidgets.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"

#include "VumoNotch/desk/mirror/MirrorCameras.h"
#include "VumoNotch/desk/mirror/MirrorController.h"
#include "VumoPlatform/runtime/MainThread.h"

namespace vumo::app {

MirrorWidgetPresenter::MirrorWidgetPresenter(std::unique_ptr<MirrorController> controller,
                                             MirrorCameras& cameras, QObject* parent)
    : QObject(parent), m_controller(std::move(controller)), m_cameras(cameras) {
    m_controller->pictures().consume(this, [this](const QImage& picture) {
        // A picture that arrives before the start's completion has set `live`, or after the view
        // left, is dropped.
        if (m_shown && m_state == DisplayState::live) {
            setPicture(picture);
        }
    });
}

// Defined here, where `MirrorController` is a complete type; the header only declares it, and the
// owning pointer needs the full type to delete it.
MirrorWidgetPresenter::~MirrorWidgetPresenter() = default;

QString MirrorWidgetPresenter::stateName() const {
    switch (m_state) {
    case DisplayState::waiting:
        return QStringLiteral("waiting");
    case DisplayState::live:
        return QStringLiteral("live");
    case DisplayState::noAccess:
        return QStringLiteral("noAccess");
    }
    return {};
}

QString MirrorWidgetPresenter::symbol() const {
    return m_state == DisplayState::noAccess ? QStringLiteral("video.slash")
                                             : QStringLiteral("person.crop.circle");
}

QString MirrorWidgetPresenter::message() const {
    return m_state == DisplayState::noAccess ? QStringLiteral("No access") : QStringLiteral("Mirror");
}

void MirrorWidgetPresenter::setShown(bool shown, int pictureEdge) {
    // A repeated call changes nothing, even with another `pictureEdge`; a new edge counts from the
    // next appearance on.
    if (shown == m_shown) {
        return;
    }
    m_shown = shown;
    if (!shown) {
        setPicture({});
        setState(DisplayState::waiting);
        // Ends the generation as well, which gives the next appearance a different number: the
        // first has 0, and after one hide the second has 1.
        m_controller->stop();
        return;
    }
    setState(DisplayState::waiting);
    const std::uint64_t appearance = m_controller->generation();
    m_appearance = appearance;
    // An answer that comes after the widget left still goes to the controller, which starts nothing
    // for an ended generation; the view only follows answers for the appearance it shows.
    m_cameras.checkAccess(
        platform::weakCallback(this, [appearance, pictureEdge](MirrorWidgetPresenter* self, bool allowed) {
            // Both tests are needed: after a hide `m_appearance` keeps its old value until the
            // next show, and after a new show `m_shown` is true again for an old answer.
            const bool current = self->m_shown && self->m_appearance == appearance;
            if (!allowed) {
                if (current) {
                    self->setState(DisplayState::noAccess);
                }
                return;
            }
            self->m_controller->start(
                appearance, pictureEdge,
                platform::weakCallback(self, [appearance](MirrorWidgetPresenter* presenter, bool live) {
                    if (presenter->m_shown && presenter->m_appearance == appearance) {
                        // A camera that could not be made or started shows as `noAccess` too, the
                        // same as a refusal.
                        presenter->setState(live ? DisplayState::live : DisplayState::noAccess);
                    }
                }));
        }));
}

void MirrorWidgetPresenter::setState(DisplayState state) {
    if (state != m_state) {
        m_state = state;
        emit stateChanged();
    }
}

void MirrorWidgetPresenter::setPicture(const QImage& picture) {
    // Clearing an empty picture emits nothing; any other call emits, without comparing the
    // pictures.
    if (picture.isNull() && m_picture.isNull()) {
        return;
    }
    m_picture = picture;
    emit pictureChanged();
}

// The round camera mirror. Its camera is started and stopped on a thread of its own, since a camera
// can take seconds to come on.
RudaWidgetKind mirrorWidgetKind(const RudaWidgetEnvironment& environment) {
    return {
        QStringLiteral("MirrorWidget.qml"),
        [environment](NotchViewModel&, RudaActions&) -> std::unique_ptr<QObject> {
            // The controller and the presenter get the same cameras object: the presenter asks it
            // for access on the main thread, the controller has it make the camera on the queue.
            return std::make_unique<MirrorWidgetPresenter>(
                std::make_unique<MirrorController>(
                    std::make_unique<platform::ThreadSerialQueue>("vumo.mirror"), environment.mirrorCameras),
                environment.mirrorCameras);
        }};
}

} // namespace vumo::app
