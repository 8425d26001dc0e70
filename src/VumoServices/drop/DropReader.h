#pragma once

#include "VumoPlatform/pasteboard/Pasteboard.h"

#include <QString>
#include <QUrl>

#include <array>
#include <optional>
#include <utility>

namespace vumo::services {

// What a drag onto the notch carries and where its files will come from: plain file URLs, files
// another application promises to write, or raw PDF, PNG or TIFF data. Keeps nothing between calls.
// `temporaryFolder` is the application's private temporary folder, under which predicted files are
// described and scratch folders made. Main thread.
namespace DropReader {

struct DataType {
    const char* mimeType;
    const char* extension;
};
// Raw data kinds in order of preference.
inline constexpr std::array<DataType, 3> dataTypes{
    {{"application/pdf", "pdf"}, {"image/png", "png"}, {"image/tiff", "tiff"}}};

// A file written, or the file system's reason why not.
struct Written {
    std::optional<QString> path;
    QString error;
};

QList<QUrl> fileURLs(const platform::Pasteboard& pasteboard);
std::vector<std::shared_ptr<const platform::FilePromiseReceiver>>
promiseReceivers(const platform::Pasteboard& pasteboard);
std::optional<DataType> availableData(const platform::Pasteboard& pasteboard);
// A base name for raw data from the first web address the drag carries; never empty ("Dropped").
QString suggestedName(const platform::Pasteboard& pasteboard);
// The files this drop would deliver, predicted while it hovers; nothing is created.
QList<QUrl> candidates(const platform::Pasteboard& pasteboard, const QString& temporaryFolder);
// The file a drag offering `types` may deliver, before its source has said which: a picture or PDF of
// the raw data it offers, else a file of no known kind for a list of URLs; nothing for anything else.
QList<QUrl> offeredCandidates(const QStringList& types, const QString& temporaryFolder);
// Writes the preferred raw data into `folder` under a fresh name; no path and no error when the drag
// carries no raw data.
Written writeData(const platform::Pasteboard& pasteboard, const QString& folder);
// A new, empty folder under "VumoDrops" in the temporary folder, one per drop.
Written scratchDirectory(const QString& temporaryFolder);

} // namespace DropReader

} // namespace vumo::services
