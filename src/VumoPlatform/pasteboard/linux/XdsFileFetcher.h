#pragma once

#include "VumoPlatform/pasteboard/PromisedFileFetcher.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"

namespace vumo::platform {

// Promised files of X11 drags: the drag source is asked to write the file directly. Its answer is
// awaited on a worker thread, for as long as a drop waits for its files, so the notch goes on
// meanwhile. Other promises are not kept.
class XdsFileFetcher final : public PromisedFileFetcher {
public:
    // `done` runs on the worker thread.
    void fetch(const FilePromiseReceiver& receiver, const QString& path, Done done) override;

private:
    // Destroying it waits for a source still writing, at most the timeout.
    ThreadSerialQueue m_queue{"app.tolvane.notch.direct-save"};
};

} // namespace vumo::platform
