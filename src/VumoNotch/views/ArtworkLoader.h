#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <cstddef>
#include <optional>

namespace vumo::app {

// Album art for one artwork view: the picture for (data, size) from the shared cache, or decoded off
// the main thread at three pixels per point and then cached. The picture shown so far stays until the
// new one is ready; it is cleared only when the bytes go away, and kept when they are not a picture.
class ArtworkLoader : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QByteArray data READ data WRITE setData NOTIFY dataChanged)
    Q_PROPERTY(bool hasData READ hasData WRITE setHasData NOTIFY dataChanged)
    Q_PROPERTY(double size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(QImage image READ image NOTIFY imageChanged)

public:
    explicit ArtworkLoader(QObject* parent = nullptr);

    QByteArray data() const { return m_data; }
    void setData(const QByteArray& data);
    bool hasData() const { return m_hasData; }
    void setHasData(bool hasData);
    double size() const { return m_size; }
    void setSize(double size);
    QImage image() const { return m_image; }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void dataChanged();
    void sizeChanged();
    void imageChanged();

private:
    void load();
    void setImage(const QImage& image);

    QByteArray m_data;
    bool m_hasData = false;
    double m_size = 0;
    QImage m_image;
    bool m_complete = false;
    std::optional<std::size_t> m_loadedKey;
};

} // namespace vumo::app
