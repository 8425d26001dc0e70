#pragma once

#include "VumoPlatform/runtime/MainThread.h"
#include "VumoServices/tray/TrayItem.h"

#include <QImage>
#include <QObject>

#include <functional>

namespace vumo::platform {
class SerialQueue;
}

namespace vumo::services {

class TrayIndex;

// Pictures of Tray items: the item's cached "thumb.png" whatever size it was made for, else one
// made from the file (pictures, a PDF's first page) and then cached, else the type's icon. Files are
// read and written on the queue; answers arrive on the main thread. The cache is made once and never
// renewed. Main thread only.
class TrayThumbnails {
public:
    using Completion = std::function<void(const QImage&)>;

    // The cache's name in each item folder.
    static constexpr const char* cacheName = "thumb.png";
    // Pixels per point of the pictures made.
    static constexpr double scale = 2;

    TrayThumbnails(const TrayIndex& index, platform::SerialQueue& queue);

    // `completion` gets the picture on the main thread, unless `receiver` or this object is gone by
    // then; every item gets a picture.
    void thumbnail(const TrayItem& item, double sizeInPoints, QObject* receiver, Completion completion);

private:
    const TrayIndex& m_index;
    platform::SerialQueue& m_queue;
    // Last, so that it goes first: no answer arrives once this object is being destroyed.
    platform::LifetimeGuard m_guard;
};

} // namespace vumo::services
