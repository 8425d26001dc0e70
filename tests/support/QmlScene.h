#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

class QQuickItem;

namespace vumo::test {

// QML for ui tests: components load into an offscreen window and are grabbed to PNG files under
// $VUMO_BUILD_DIR/ui-shots/. Every QML warning, and every Qt warning, while the scene lives fails
// the running test, so a binding error or a missing import cannot pass unnoticed.
class QmlScene {
public:
    QmlScene();
    ~QmlScene();
    QmlScene(const QmlScene&) = delete;
    QmlScene& operator=(const QmlScene&) = delete;

    // For module setup before anything loads.
    QQmlEngine& engine() { return *m_engine; }

    // Creates the QML text's root item as the window's only content, at the given size (the
    // window takes that size too). Returns null, and fails the test, when it does not load.
    QQuickItem* load(const QByteArray& qml, QSize size);
    // Creates a non-visual object from QML text, owned by the scene.
    QObject* create(const QByteArray& qml);

    // Renders the window as it stands now and writes it to ui-shots/<name>.png.
    QImage grab(const QString& name);

    QStringList warnings() const { return m_warnings; }

private:
    static void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);

    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem* m_root = nullptr;
    QStringList m_warnings;
    QtMessageHandler m_previousHandler = nullptr;
};

// The item named `name` among `item` and its visual descendants (a repeater's or a list's items
// are no QObject children of the view); null when there is none.
QQuickItem* findItem(QQuickItem* item, const QString& name);
// Every item so named, in depth-first order; with `visibleOnly`, those hidden are left out.
QList<QQuickItem*> findItems(QQuickItem* item, const QString& name, bool visibleOnly = false);
// Where an item lies in its window, in whole pixels covering it; empty for no item.
QRect sceneRect(const QQuickItem* item);

// Whether each colour channel of `pixel` lies within `tolerance` of the colour's.
bool isNear(QRgb pixel, QColor color, int tolerance);
// The largest difference of one colour channel between the two.
int channelDistance(QRgb pixel, QColor color);
// The brightest pixel of an area: the full stroke of a thin ring or a small symbol among its
// softened edges.
QRgb brightestPixel(const QImage& image, const QRect& area);

} // namespace vumo::test
