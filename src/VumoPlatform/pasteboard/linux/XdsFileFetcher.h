#pragma once

#include "VumoPlatform/pasteboard/PromisedFileFetcher.h"

namespace vumo::platform {

// Promised files of X11 drags: the drag source is asked to write the file directly, and answers
// before the drop returns, since the exchange ends with the drop. Other promises are not kept.
class XdsFileFetcher final : public PromisedFileFetcher {
public:
    // How long the drop waits for the source's answer.
    static constexpr int timeoutMs = 5000;

    // Runs `done` before it returns.
    void fetch(const FilePromiseReceiver& receiver, const QString& path, Done done) override;
};

} // namespace vumo::platform
