#pragma once

#include "VumoPlatform/pasteboard/DragContentReader.h"
#include "VumoPlatform/pasteboard/Pasteboard.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

namespace vumo::platform {
class PromisedFileFetcher;
class Scheduler;
} // namespace vumo::platform

namespace vumo::app {

// What the notch windows need to take file drags; the composition root supplies the platform's parts.
struct X11DropSupport {
    // Must outlive the windows.
    platform::Scheduler* scheduler = nullptr;
    // The application's private temporary folder, under which drops get their scratch folders.
    QString temporaryFolder;
    // Writes promised files; none takes no promise. Must outlive the windows.
    platform::PromisedFileFetcher* fetcher = nullptr;
    // Reads a drag's content away from the main thread. Must outlive the windows.
    platform::DragContentReader* contentReader = nullptr;
    // A drag's pasteboard over the types its source offered, its content once read (none before),
    // the window that announced the drag (0 when unknown) and the server time of its drop (0 before
    // it).
    std::function<std::unique_ptr<platform::Pasteboard>(const QStringList& types,
                                                        const platform::DragContentReader::Content* content,
                                                        std::uint32_t sourceWindow, std::uint32_t dropTime)>
        pasteboard;
};

} // namespace vumo::app
