/*
 * Finds a picture for a tray item in three steps, each tried only when the one before gave
 * nothing: the cached file, a picture generated from the stored copy, and an icon for the type.
 * The first two run in a job on the serial queue that holds copies of what it needs, while the
 * icon is fetched on the main thread just before the completion runs.
 */
#include "VumoServices/tray/TrayThumbnails.h"

#include "VumoPlatform/documents/PdfFirstPage.h"
#include "VumoPlatform/files/AtomicFile.h"
#include "VumoPlatform/images/ImageThumbnail.h"
#include "VumoPlatform/runtime/SerialQueue.h"
#include "VumoPlatform/workspace/IconThemes.h"
#include "VumoServices/tray/TrayIndex.h"

#include <QBuffer>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <optional>

namespace vumo::services {

namespace {

// Far beyond any view, small enough that a wild size cannot ask for gigabytes of pixels.
constexpr int largestEdge = 4096;

// Rounds up to whole pixels from 1 to 4096: 16.3 points at scale 2 is 32.6 and becomes 33.
// Infinity gives the largest edge; NaN fails the `> 0` test and gives 1.
int edgePixels(double sizeInPoints) {
    const double pixels = sizeInPoints * TrayThumbnails::scale;
    if (!std::isfinite(pixels)) {
        return pixels > 0 ? largestEdge : 1;
    }
    // Clamping comes before the cast, because converting a double outside the range of int is
    // undefined behaviour.
    return static_cast<int>(std::clamp(std::ceil(pixels), 1.0, double{largestEdge}));
}

std::optional<QImage> generate(const QString& path, const QString& type, int edge) {
    if (type == QLatin1String("application/pdf")) {
        return platform::pdfFirstPage(path, edge);
    }
    if (type.startsWith(QLatin1String("image/"))) {
        return platform::imageThumbnail(path, edge);
    }
    return std::nullopt;
}

// An empty array stands for a failed encoding, and the caller then writes no cache file.
QByteArray pngBytes(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return picture.save(&buffer, "PNG") ? bytes : QByteArray();
}

} // namespace

TrayThumbnails::TrayThumbnails(const TrayIndex& index, platform::SerialQueue& queue)
    : m_index(index), m_queue(queue) {}

void TrayThumbnails::thumbnail(const TrayItem& item, double sizeInPoints, QObject* receiver,
                               Completion completion) {
    const QString folder = m_index.itemFolder(item.id);
    // Such an item's stored copy sits where the cache would: it is never read or written as one.
    const bool usesCache = item.displayName != QLatin1String(cacheName);
    m_queue.async([folder, usesCache, stored = m_index.storedPath(item.id, item.displayName),
                   type = item.utType(), edge = edgePixels(sizeInPoints),
                   receiver = QPointer<QObject>(receiver), completion = std::move(completion),
                   guard = m_guard.handle()]() mutable {
        const QString cache = folder + QLatin1Char('/') + QLatin1String(cacheName);
        std::optional<QImage> picture;
        if (usesCache) {
            // A missing or undecodable file loads as a null image and so counts as no cache.
            if (QImage found(cache); !found.isNull()) {
                picture = std::move(found);
            }
        }
        if (!picture && stored) {
            picture = generate(*stored, type, edge);
            if (picture && usesCache) {
                if (const QByteArray png = pngBytes(*picture); !png.isEmpty()) {
                    platform::writeFileAtomically(cache, png);
                }
            }
        }
        guard.postToMain([picture = std::move(picture), type, edge, receiver = std::move(receiver),
                          completion = std::move(completion)] {
            // Tested here on the main thread, since the receiver may have been destroyed while the
            // job ran; the QPointer is null then.
            if (receiver) {
                completion(picture ? *picture : platform::typeIcon(type, edge));
            }
        });
    });
}

} // namespace vumo::services
