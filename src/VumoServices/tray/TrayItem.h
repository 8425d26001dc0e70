#pragma once

#include "VumoPlatform/files/JsonListFile.h"

#include "VumoKit/support/Date.h"
#include "VumoKit/support/Uuid.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <optional>

namespace vumo::services {

// One file or folder on the Tray's shelf: the record the index file lists, newest first. The stored
// copy lives in the item's own folder (the Tray folder, then the id's upper-case text), under the
// name the source had.
struct TrayItem {
    // The content type of anything whose type could not be read.
    static constexpr const char* genericType = "application/octet-stream";

    kit::Uuid id;
    QString displayName;
    QString storedPath;
    // The source's path when the item was copied in; none when it was moved in.
    std::optional<QString> originalPath;
    std::optional<QByteArray> bookmark;
    // A MIME type name.
    QString utTypeIdentifier;
    // A file's size, or the summed sizes of a folder's regular files; 0 when unreadable.
    std::int64_t byteSize = 0;
    kit::Date addedAt;
    // Left absent: the thumbnail cache is found by its fixed name in the item folder.
    std::optional<QString> thumbnailPath;
    // Shared by the items one add made from several sources.
    std::optional<kit::Uuid> stackID;
    bool isDirectory = false;
    // A folder's entries directly inside it, hidden ones included; 0 for a file.
    std::int64_t childCount = 0;
    std::optional<bool> fromOtherDevice;
    // True when the folder's walk stopped at its limit, so `byteSize` covers only part of it.
    std::optional<bool> sizeIsPartial;

    QUrl storedURL() const { return QUrl::fromLocalFile(storedPath); }
    // The content type, or the generic one when the stored name names no known type.
    QString utType() const;
    QString formattedSize() const;
    // "3 items · 2 KB" for a folder (the count alone when it has no size, "at least" before a size that
    // covers only part of it), the size for a file.
    QString subtitle() const;

    // The index file's object, optional members left out when absent.
    platform::JsonRecord toJson() const;
    // None when a required member is missing or any member has the wrong type; unknown members are
    // ignored, and a null optional member reads as absent.
    static std::optional<TrayItem> fromJson(const QJsonObject& object);

    friend bool operator==(const TrayItem&, const TrayItem&) = default;
};

} // namespace vumo::services
