#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vumo::app {

// A picture fitted whole into the item, keeping its aspect ratio, centred. With `enlarges` false a
// picture smaller than the item is drawn at its own size in device pixels.
class FittedPictureItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(FittedPicture)
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)
    Q_PROPERTY(bool enlarges READ enlarges WRITE setEnlarges NOTIFY enlargesChanged)

public:
    explicit FittedPictureItem(QQuickItem* parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    bool hasImage() const { return !m_image.isNull(); }
    bool enlarges() const { return m_enlarges; }
    void setEnlarges(bool enlarges);

    void paint(QPainter* painter) override;

signals:
    void imageChanged();
    void enlargesChanged();

private:
    QImage m_image;
    bool m_enlarges = true;
};

} // namespace vumo::app
