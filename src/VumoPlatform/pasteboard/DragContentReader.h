#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <functional>

namespace vumo::platform {

// Reads what a drag's source hands over away from the main thread: a source may take its time to
// answer (an archive manager extracts first), or never answer at all. Main thread only.
class DragContentReader {
public:
    // What the source handed over when asked.
    struct Content {
        // Every URL of its list, in its order.
        QList<QUrl> urls;
        // Without a local file among them: the raw data of the first of the wanted types it offers.
        QString dataType;
        QByteArray data;
        // It left a request unanswered until its deadline, so what it holds may be missing here.
        bool unanswered = false;
    };
    using Done = std::function<void(Content content)>;

    virtual ~DragContentReader() = default;

    // Reads the drag whose source offered `types`: its URL list when offered, else the data of the first
    // of `dataTypes` it offers; `time` is the server time of its drop, 0 before it. Returns at once;
    // `done` gets the content on the main thread within a few seconds, whether or not the source
    // answered. A new read drops the one before.
    virtual void read(const QStringList& types, const QStringList& dataTypes, std::uint32_t time,
                      Done done) = 0;
    // Drops the read under way: its `done` is never called.
    virtual void cancel() = 0;
};

} // namespace vumo::platform
