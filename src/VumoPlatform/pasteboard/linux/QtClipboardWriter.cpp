#include "VumoPlatform/pasteboard/linux/QtClipboardWriter.h"

#include "VumoPlatform/files/FileNames.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace vumo::platform {

void QtClipboardWriter::replaceWithText(const QString& text) {
    // As bytes rather than text, which Qt would write as UTF-8 with each byte that is not replaced.
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/plain"), encodeFileName(text));
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

} // namespace vumo::platform
