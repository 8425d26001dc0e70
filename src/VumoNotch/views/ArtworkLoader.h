#pragma once

#include "VumoNotch/views/ActivityPillContent.h"

#include <QImage>
#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <cstddef>
#include <optional>

namespace vumo::app {

// Album art for one artwork view: the picture of the pill content's art from the shared cache, decoded off
// the main thread for the largest artwork view on the screen of the highest pixel ratio, so that every view
// on every screen shows the one picture. The picture shown so far stays until the new one is ready; it is
// cleared only when the art goes away, and kept when its bytes are not a picture. The content comes
// whole, never as bytes through JavaScript, which would copy megabytes of art at every update.
class ArtworkLoader : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(vumo::app::ActivityPillContent content READ content WRITE setContent NOTIFY contentChanged)
    Q_PROPERTY(QImage image READ image NOTIFY imageChanged)

public:
    explicit ArtworkLoader(QObject* parent = nullptr);

    ActivityPillContent content() const { return m_content; }
    void setContent(const ActivityPillContent& content);
    QImage image() const { return m_image; }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void contentChanged();
    void imageChanged();

private:
    void load();
    void setImage(const QImage& image);

    ActivityPillContent m_content;
    QImage m_image;
    bool m_complete = false;
    std::optional<std::size_t> m_requestedKey;
};

} // namespace vumo::app
