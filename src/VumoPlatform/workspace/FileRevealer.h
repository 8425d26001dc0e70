#pragma once

#include <QStringList>

namespace vumo::platform {

// Shows files selected in the desktop's file manager. Main thread only.
class FileRevealer {
public:
    virtual ~FileRevealer() = default;
    // Absolute paths, in order; an empty list does nothing.
    virtual void reveal(const QStringList& paths) = 0;
};

} // namespace vumo::platform
