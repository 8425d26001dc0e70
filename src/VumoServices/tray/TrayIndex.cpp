/*
 * Stores the list of tray items as JSON and works out where each item's copy belongs on disk.
 * Loading filters twice: `decode` drops records that do not parse or whose path differs from the
 * one derived from their id and name, then `load` drops those whose copy is gone.
 */
#include "VumoServices/tray/TrayIndex.h"

#include "VumoPlatform/files/FileNames.h"

#include <QDir>

#include <utility>

namespace vumo::services {

// The folder is cleaned because `decode` compares paths built on it with cleaned ones. `m_file` is
// built from `m_folder`, so `m_folder` must stay declared first.
TrayIndex::TrayIndex(QString trayFolder)
    : m_folder(QDir::cleanPath(std::move(trayFolder))), m_file(m_folder + QStringLiteral("/index.json")) {}

QString TrayIndex::itemFolder(const kit::Uuid& id) const {
    return m_folder + QLatin1Char('/') + QString::fromStdString(id.toString());
}

std::optional<QString> TrayIndex::storedPath(const kit::Uuid& id, const QString& displayName) const {
    if (!platform::isPlainFileName(displayName)) {
        return std::nullopt;
    }
    return itemFolder(id) + QLatin1Char('/') + displayName;
}

std::optional<TrayItem> TrayIndex::decode(const QJsonObject& object) const {
    auto item = TrayItem::fromJson(object);
    // A refused name yields no path, which equals no string, so that record is dropped too.
    if (!item || storedPath(item->id, item->displayName) != QDir::cleanPath(item->storedPath)) {
        return std::nullopt;
    }
    return item;
}

std::vector<TrayItem> TrayIndex::load() {
    auto records = m_file.read<TrayItem>([this](const QJsonObject& object) { return decode(object); });
    if (!records) {
        return {};
    }
    std::vector<TrayItem> kept;
    kept.reserve(records->size());
    for (auto& item : *records) {
        // A link is kept as a link, so a stored link whose target is gone still exists.
        if (platform::entryExists(item.storedPath)) {
            kept.push_back(std::move(item));
        }
    }
    // Records rejected by `decode` are already absent from `records`, so they alone do not cause
    // this rewrite.
    if (kept.size() != records->size()) {
        save(kept);
    }
    return kept;
}

bool TrayIndex::save(const std::vector<TrayItem>& items, QString* reason) {
    std::vector<platform::JsonRecord> array;
    for (const auto& item : items) {
        array.push_back(item.toJson());
    }
    return m_file.write(array, reason);
}

} // namespace vumo::services
