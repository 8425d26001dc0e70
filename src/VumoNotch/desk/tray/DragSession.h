#pragma once

#include <QStringList>

namespace vumo::app {

// How a drag ended at the receiver. Anything but copy or move (a link, an operation of its own
// choosing) counts as other.
enum class DragOperation { none, copy, move, other };

// Runs drags of local files out of the application. Main thread only.
class DragSession {
public:
    virtual ~DragSession() = default;

    // Runs one drag of the files at `paths`, offering the receiver only `offered` (copy or move),
    // and returns once the drag is over with the operation it ended with: none when nothing took
    // it. The receiver's word is all this reports: a move may still be under way, or never have
    // happened, when it says move.
    virtual DragOperation run(const QStringList& paths, DragOperation offered) = 0;
};

} // namespace vumo::app
