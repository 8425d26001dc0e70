/*
 * Shows QML given as text in a window, grabs it as a picture, and helps tests find items and judge
 * pixels in it. From construction to destruction a scene also collects the engine's warnings and
 * Qt's messages above info level, and its destructor turns each into a test failure. create()
 * makes an object that the engine owns; load() builds on it, puts the item into a window and so
 * prepares for grab(), which fails the test if nothing was loaded.
 */
#include "support/QmlScene.h"

#include <QDir>
#include <QEventLoop>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace vumo::test {

namespace {
// Qt has one message handler per process; the scene that installed it collects.
QmlScene* activeScene = nullptr;

QByteArray describe(const QList<QQmlError>& errors) {
    QByteArray text;
    for (const auto& error : errors) {
        text += error.toString().toUtf8() + '\n';
    }
    return text;
}
} // namespace

QmlScene::QmlScene() : m_engine(std::make_unique<QQmlEngine>()) {
    // Set before the handler is installed, which finds the collecting scene through this pointer.
    activeScene = this;
    m_previousHandler = qInstallMessageHandler(&QmlScene::handleMessage);
    // Otherwise the engine would also print its warnings through the message handler, and each
    // would be collected twice.
    m_engine->setOutputWarningsToStandardError(false);
    QObject::connect(m_engine.get(), &QQmlEngine::warnings, [this](const QList<QQmlError>& list) {
        for (const auto& warning : list) {
            m_warnings << warning.toString();
        }
    });
}

QmlScene::~QmlScene() {
    // Window and engine go while the handler is still installed, so that messages printed during
    // teardown are collected too. The loaded item is the engine's child and is deleted with it,
    // not with the window.
    m_window.reset();
    m_engine.reset();
    qInstallMessageHandler(m_previousHandler);
    activeScene = nullptr;
    for (const auto& warning : m_warnings) {
        ADD_FAILURE() << "warning while the QML scene was live: " << warning.toStdString();
    }
}

void QmlScene::handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (activeScene != nullptr && type != QtDebugMsg && type != QtInfoMsg) {
        activeScene->m_warnings << message;
    }
    // A scene made inside another found this handler installed: the message is collected once.
    if (activeScene != nullptr && activeScene->m_previousHandler != nullptr &&
        activeScene->m_previousHandler != &QmlScene::handleMessage) {
        // Were the previous handler this same function, the call would find the same activeScene
        // and recurse without end, hence the check above.
        activeScene->m_previousHandler(type, context, message);
    }
}

QObject* QmlScene::create(const QByteArray& qml) {
    QQmlComponent component(m_engine.get());
    // Nothing is read from this address; it is the base for relative names in the text and the
    // file name shown in errors.
    component.setData(qml, QUrl(QStringLiteral("qrc:/ui-test/Scene.qml")));
    QObject* object = component.create();
    if (object == nullptr) {
        ADD_FAILURE() << "QML did not load:\n" << describe(component.errors()).toStdString();
        return nullptr;
    }
    // The parent keeps the object from the JavaScript garbage collector and deletes it with the
    // engine, so the pointer is good until the scene goes.
    object->setParent(m_engine.get());
    return object;
}

QQuickItem* QmlScene::load(const QByteArray& qml, QSize size) {
    auto* item = qobject_cast<QQuickItem*>(create(qml));
    // Null has two causes: QML that did not load, already reported by create(), or a root object
    // that is not a QQuickItem, which only the return value tells.
    if (item == nullptr) {
        return nullptr;
    }
    m_window = std::make_unique<QQuickWindow>();
    m_window->setColor(Qt::transparent);
    m_window->resize(size);
    item->setParentItem(m_window->contentItem());
    m_root = item;
    // Overrides whatever size the QML gave its root, so the item fills the window.
    item->setSize(size);
    // grabToImage() works only for an item in a visible window.
    m_window->show();
    return item;
}

QImage QmlScene::grab(const QString& name) {
    if (!m_window) {
        ADD_FAILURE() << "nothing loaded to grab";
        return {};
    }
    // The item's own grab keeps the transparency around it (a window grab fills it in).
    const QSharedPointer<QQuickItemGrabResult> result = m_root->grabToImage();
    if (!result) {
        ADD_FAILURE() << "the scene cannot be grabbed";
        return {};
    }
    // The picture is rendered in a later frame, so the event loop has to run until ready arrives.
    QEventLoop loop;
    QObject::connect(result.data(), &QQuickItemGrabResult::ready, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit); // only a guard against a grab that never ends
    loop.exec();
    QImage image = result->image().convertToFormat(QImage::Format_ARGB32);
    // When the guard timer ended the loop, there is no image yet and the conversion of a null
    // image is null again.
    if (image.isNull()) {
        ADD_FAILURE() << "the grab of " << name.toStdString() << " did not finish";
        return {};
    }
    const QDir shots(qEnvironmentVariable("VUMO_BUILD_DIR", QDir::currentPath()) + "/ui-shots");
    shots.mkpath(".");
    // A failed save fails the test, but the caller still gets the image. A later grab of the same
    // name replaces the file.
    EXPECT_TRUE(image.save(shots.filePath(name + ".png"))) << name.toStdString();
    return image;
}

QQuickItem* findItem(QQuickItem* item, const QString& name) {
    // The item itself is tried first, then its children depth first, so the first match in that
    // order wins. A null item gives null.
    if (item == nullptr || item->objectName() == name) {
        return item;
    }
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findItem(child, name)) {
            return found;
        }
    }
    return nullptr;
}

QList<QQuickItem*> findItems(QQuickItem* item, const QString& name, bool visibleOnly) {
    QList<QQuickItem*> found;
    if (item == nullptr) {
        return found;
    }
    // isVisible() is also false for an item inside a hidden one. The search goes on below a match,
    // so nested items of the same name are all found.
    if (item->objectName() == name && (!visibleOnly || item->isVisible())) {
        found.append(item);
    }
    for (QQuickItem* child : item->childItems()) {
        found += findItems(child, name, visibleOnly);
    }
    return found;
}

QRect sceneRect(const QQuickItem* item) {
    // Rounded outwards to whole pixels: x 10.4 and width 5.2 end at 15.6, which gives x 10 and
    // width 6.
    return item != nullptr ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect()
                           : QRect();
}

int channelDistance(QRgb pixel, QColor color) {
    // The largest difference of the three channels, alpha left out: (250, 10, 10) against (255, 0,
    // 0) gives 10, which isNear() accepts with tolerance 10 but not 9.
    return std::max({std::abs(qRed(pixel) - color.red()), std::abs(qGreen(pixel) - color.green()),
                     std::abs(qBlue(pixel) - color.blue())});
}

bool isNear(QRgb pixel, QColor color, int tolerance) {
    return channelDistance(pixel, color) <= tolerance;
}

QRgb brightestPixel(const QImage& image, const QRect& area) {
    // Black is also the answer for an empty area.
    QRgb best = qRgb(0, 0, 0);
    // QRect's bottom() and right() are the last row and column inside it, hence <=. The area must
    // lie within the image, as pixel() has no value outside.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // Compared by grey value; of equally bright pixels the first one stays.
            if (qGray(image.pixel(x, y)) > qGray(best)) {
                best = image.pixel(x, y);
            }
        }
    }
    return best;
}

} // namespace vumo::test
