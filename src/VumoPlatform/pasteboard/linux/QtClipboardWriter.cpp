#include "VumoPlatform/pasteboard/linux/QtClipboardWriter.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vumo::platform {

void QtClipboardWriter::replaceWithText(const QString& text) {
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

} // namespace vumo::platform
