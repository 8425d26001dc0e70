#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <cstddef>
#include <optional>

namespace vumo::app {

// Album art for one artwork view: the bytes' picture from the shared cache, decoded off the main thread
// for the largest artwork view on the screen of the highest pixel ratio, so that every view on every
// screen shows the one picture. The picture shown so far stays until the new one is ready; it is
// cleared only when the bytes go away, and kept when they are not a picture.
class ArtworkLoader : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QByteArray bytes READ bytes WRITE setBytes NOTIFY bytesChanged)
    Q_PROPERTY(bool hasBytes READ hasBytes WRITE setHasBytes NOTIFY bytesChanged)
    Q_PROPERTY(QImage image READ image NOTIFY imageChanged)

public:
    explicit ArtworkLoader(QObject* parent = nullptr);

    QByteArray bytes() const { return m_bytes; }
    void setBytes(const QByteArray& bytes);
    bool hasBytes() const { return m_hasBytes; }
    void setHasBytes(bool hasBytes);
    QImage image() const { return m_image; }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void bytesChanged();
    void imageChanged();

private:
    void load();
    void setImage(const QImage& image);

    QByteArray m_bytes;
    bool m_hasBytes = false;
    QImage m_image;
    bool m_complete = false;
    std::optional<std::size_t> m_requestedKey;
};

} // namespace vumo::app
