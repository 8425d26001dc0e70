#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vumo::app {

// Asks the user for existing files in a modal open dialog. Main thread; returns when the dialog has
// closed.
class FilePicker {
public:
    struct Request {
        // The folder the dialog starts in.
        QString folder;
        // Name patterns of the files offered, as "*.desktop".
        QStringList patterns;
    };

    virtual ~FilePicker() = default;
    // The chosen files' paths in the dialog's order; none when the user cancelled.
    virtual std::optional<QStringList> openFiles(const Request& request) = 0;
};

} // namespace vumo::app
