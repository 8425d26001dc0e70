#pragma once

#include "VumoKit/support/Date.h"
#include "VumoPlatform/pasteboard/Pasteboard.h"

#include <QString>

#include <functional>
#include <optional>

namespace vumo::platform {

// Asks a drag source to write a file it promised, through the drag protocol that made the promise.
class PromisedFileFetcher {
public:
    using Done = std::function<void(const std::optional<QString>& writtenPath)>;

    // How long a drop waits for the files promised to it; what comes later is not taken.
    static constexpr kit::TimeInterval timeout = 20;

    virtual ~PromisedFileFetcher() = default;
    // Asks for the promised file at `path` (a free name in a scratch folder) and returns at once.
    // `done` gets the file written, or none when the source failed; it may run on any thread, once
    // at most, or never.
    virtual void fetch(const FilePromiseReceiver& receiver, const QString& path, Done done) = 0;
};

} // namespace vumo::platform
