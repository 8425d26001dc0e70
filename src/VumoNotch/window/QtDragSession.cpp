#include "VumoNotch/window/QtDragSession.h"

#include "VumoPlatform/workspace/IconThemes.h"

#include <QDrag>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPainter>
#include <QPixmap>
#include <QUrl>

#include <algorithm>

namespace vumo::app {

namespace {

constexpr int iconEdge = 48;
constexpr int stackStep = 6;
constexpr int stackedAtMost = 4;

// The first few files' type icons, each a little below and right of the one before, the first on top.
QPixmap stackedIcons(const QStringList& paths) {
    const QMimeDatabase types;
    const int count = std::min<int>(static_cast<int>(paths.size()), stackedAtMost);
    const int edge = iconEdge + stackStep * (count - 1);
    QImage picture(edge, edge, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    for (int index = count - 1; index >= 0; --index) {
        const QString type = types.mimeTypeForFile(paths.at(index)).name();
        painter.drawImage(index * stackStep, index * stackStep, platform::typeIcon(type, iconEdge));
    }
    painter.end();
    return QPixmap::fromImage(picture);
}

DragOperation endedWith(Qt::DropAction action) {
    switch (action) {
    case Qt::IgnoreAction:
        return DragOperation::none;
    case Qt::CopyAction:
        return DragOperation::copy;
    // X11 reports a move the receiver carried out itself as a target move.
    case Qt::MoveAction:
    case Qt::TargetMoveAction:
        return DragOperation::move;
    default:
        return DragOperation::other;
    }
}

} // namespace

QtDragSession::QtDragSession(QObject* parent) : QObject(parent) {}

DragOperation QtDragSession::run(const QStringList& paths, DragOperation offered) {
    if (paths.isEmpty() || (offered != DragOperation::copy && offered != DragOperation::move)) {
        return DragOperation::none;
    }
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls << QUrl::fromLocalFile(path);
    }
    data->setUrls(urls);
    // Made on the heap and never deleted here: the receiver may still ask for the data after exec
    // returns, and Qt's X11 drag keeps the drag alive for that and frees it itself.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const QPixmap icons = stackedIcons(paths);
    drag->setPixmap(icons);
    drag->setHotSpot(QPoint(iconEdge / 2, iconEdge / 2));
    const Qt::DropAction action = offered == DragOperation::move ? Qt::MoveAction : Qt::CopyAction;
    return endedWith(drag->exec(action, action));
}

} // namespace vumo::app
