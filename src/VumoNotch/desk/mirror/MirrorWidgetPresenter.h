#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

namespace vumo::app {

struct RudaWidgetEnvironment;
struct RudaWidgetKind;

class MirrorCameras;
class MirrorController;

// The camera mirror widget: each time it comes on screen it starts from waiting, asks whether the
// camera may be used and, when it may, has the controller start the camera; its pictures show
// while it runs. Leaving the screen clears the picture and stops the camera. Main thread only.
class MirrorWidgetPresenter final : public QObject {
    Q_OBJECT
    // "waiting", "live" or "noAccess".
    Q_PROPERTY(QString state READ stateName NOTIFY stateChanged)
    // What stands in the circle while no picture shows.
    Q_PROPERTY(QString symbol READ symbol NOTIFY stateChanged)
    Q_PROPERTY(QString message READ message NOTIFY stateChanged)
    // The newest camera picture, square and already mirrored; null while none shows.
    Q_PROPERTY(QImage picture READ picture NOTIFY pictureChanged)

public:
    enum class DisplayState { waiting, live, noAccess };

    // The mirror's edge in points.
    static constexpr int mirrorSize = 78;

    // `cameras` must outlive the presenter; the controller serves this presenter alone.
    MirrorWidgetPresenter(std::unique_ptr<MirrorController> controller, MirrorCameras& cameras,
                          QObject* parent = nullptr);
    ~MirrorWidgetPresenter() override;

    DisplayState state() const { return m_state; }
    QString stateName() const;
    QString symbol() const;
    QString message() const;
    QImage picture() const { return m_picture; }

    // The view came on screen or left it; `pictureEdge` is the mirror's edge in device pixels.
    Q_INVOKABLE void setShown(bool shown, int pictureEdge);

signals:
    void stateChanged();
    void pictureChanged();

private:
    void setState(DisplayState state);
    void setPicture(const QImage& picture);

    std::unique_ptr<MirrorController> m_controller;
    MirrorCameras& m_cameras;
    DisplayState m_state = DisplayState::waiting;
    QImage m_picture;
    bool m_shown = false;
    // The controller's generation this appearance started with; answers for another are stale.
    std::uint64_t m_appearance = 0;
};

// The widget's entry in the Desk's catalogue.
RudaWidgetKind mirrorWidgetKind(const RudaWidgetEnvironment& environment);

} // namespace vumo::app
