#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <cstddef>
#include <optional>

namespace vumo::app {

// Album art for one artwork view: the picture for (bytes, size) from the shared cache, or decoded off
// the main thread at three pixels per point and then cached. The picture shown so far stays until the
// new one is ready; it is cleared only when the bytes go away, and kept when they are not a picture.
class ArtworkLoader : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QByteArray bytes READ bytes WRITE setBytes NOTIFY bytesChanged)
    Q_PROPERTY(bool hasBytes READ hasBytes WRITE setHasBytes NOTIFY bytesChanged)
    Q_PROPERTY(double size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(QImage image READ image NOTIFY imageChanged)

public:
    explicit ArtworkLoader(QObject* parent = nullptr);

    QByteArray bytes() const { return m_bytes; }
    void setBytes(const QByteArray& bytes);
    bool hasBytes() const { return m_hasBytes; }
    void setHasBytes(bool hasBytes);
    double size() const { return m_size; }
    void setSize(double size);
    QImage image() const { return m_image; }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void bytesChanged();
    void sizeChanged();
    void imageChanged();

private:
    void load();
    void setImage(const QImage& image);

    QByteArray m_bytes;
    bool m_hasBytes = false;
    double m_size = 0;
    QImage m_image;
    bool m_complete = false;
    std::optional<std::size_t> m_loadedKey;
};

} // namespace vumo::app
