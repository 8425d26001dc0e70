#pragma once

namespace vumo::platform {

// What decides whether a drag may be heading for the notch, read on demand: the drag selection's
// change count, which rises whenever any application starts a drag, and the state of the pointer's
// left button and of the Alt key right now. Main thread only.
class DragPasteboardWatch {
public:
    virtual ~DragPasteboardWatch() = default;
    virtual long changeCount() const = 0;
    virtual bool leftButtonDown() const = 0;
    virtual bool altKeyDown() const = 0;
};

} // namespace vumo::platform
