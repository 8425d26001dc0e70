#pragma once

#include <QString>

namespace vumo::app {

// How the preview window shows a file.
enum class PreviewKind {
    image,
    pdf,
    text,
    folder,
    // Anything else that is a regular file: its icon, name, size and kind.
    other,
    // Gone, or neither a regular file nor a folder (a FIFO, a device, a socket): nothing of it is
    // read, not even to guess its type, since opening a FIFO would block.
    placeholder,
};

// Any thread. Looks at the file's type first and at its content only when it is a regular file.
PreviewKind previewKindOf(const QString& path);

} // namespace vumo::app
