#pragma once

#include "VumoPlatform/files/JsonListFile.h"
#include "VumoServices/tray/TrayItem.h"

#include <QString>

#include <vector>

namespace vumo::services {

// The Tray's folder on disk and its index file "index.json": one folder per item, named by the id's
// upper-case text, and the list of records, newest first. A damaged record costs only itself (the
// old file is kept as "index.json.bad" before it is replaced), and a record that points anywhere but
// into its own item folder counts as damaged, so nothing read from the file can steer a deletion or
// a write elsewhere. Main thread only.
class TrayIndex {
public:
    // `trayFolder` is the Tray folder itself, e.g. applicationSupportFolder("Vumo") + "/Tray".
    explicit TrayIndex(QString trayFolder);

    const QString& folder() const { return m_folder; }
    QString indexPath() const { return m_file.path(); }
    // Where an item's stored copy and cached thumbnail live.
    QString itemFolder(const kit::Uuid& id) const;
    // The stored copy's path for a name the source had; none for a name that is not a plain one.
    std::optional<QString> storedPath(const kit::Uuid& id, const QString& displayName) const;

    // The records whose stored copy still exists, in file order; an unreadable or missing file gives
    // none. When a record was dropped because its copy is gone, the index is rewritten at once.
    std::vector<TrayItem> load();
    // Replaces the index with the list; false when the file was not replaced (the old one stays), and
    // `reason`, when given, then says why.
    bool save(const std::vector<TrayItem>& items, QString* reason = nullptr);

private:
    std::optional<TrayItem> decode(const QJsonObject& object) const;

    QString m_folder;
    platform::JsonListFile m_file;
};

} // namespace vumo::services
