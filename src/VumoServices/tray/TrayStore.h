#pragma once

#include "VumoKit/settings/SettingsStore.h"
#include "VumoKit/support/ClockSource.h"
#include "VumoPlatform/files/FileTransfer.h"
#include "VumoPlatform/pasteboard/GeneralPasteboard.h"
#include "VumoPlatform/pasteboard/Pasteboard.h"
#include "VumoPlatform/runtime/MainThread.h"
#include "VumoPlatform/runtime/SerialQueue.h"
#include "VumoServices/tray/TrayIndex.h"
#include "VumoServices/tray/TrayItem.h"
#include "VumoServices/tray/TrayThumbnails.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vumo::services {

// The Tray: files and folders brought in by copy or move, newest first, at most `trayMaxItems` of
// them. Copies, moves and deletions run on the store's serial queue, so a large drop never blocks the
// interface; the list, the index and every callback stay on the main thread. Main thread only.
class TrayStore final {
public:
    static constexpr const char* queueLabel = "app.tolvane.notch.tray";
    // Deeper than this the folder walk stops counting size.
    static constexpr std::int64_t measureLimit = 5000;

    using Completion = std::function<void(const std::vector<TrayItem>& added)>;
    // "Couldn't add <name>: <reason>" for a source that could not be brought in.
    using FailureHandler = std::function<void(const QString& message)>;
    using ChangeCallback = std::function<void(const std::vector<TrayItem>& items)>;

    struct FolderMeasure {
        std::int64_t byteSize = 0;
        std::int64_t childCount = 0;
        // The walk stopped at its limit: the size is of part of the folder.
        bool sizeIsPartial = false;
    };

    // `trayFolder` is created when missing; the queue, settings and clock must outlive the store. Item
    // folders that the index does not list join the list once the queue has looked at them.
    // Pasted pictures and text are written to `pasteFolder` before they are moved in; none means the
    // application's private temporary folder.
    TrayStore(QString trayFolder, platform::SerialQueue& queue, const kit::SettingsStore& settings,
              const kit::ClockSource& clock, std::optional<QString> pasteFolder = std::nullopt);
    TrayStore(const TrayStore&) = delete;
    TrayStore& operator=(const TrayStore&) = delete;

    const std::vector<TrayItem>& items() const { return m_items; }

    // Brings the local files at `urls` in, on the queue. Once all are in, the new items join the
    // front of the list in the order given, the oldest beyond the limit leave, the index is written
    // and `completion` gets the new items, on the main thread, never before this call has returned.
    // Sources that cannot be brought in are skipped; the Tray folder, or a folder that holds it, is
    // one of them. Several URLs make one stack, however many of them arrive. `failed` hears, before
    // the completion, of each source whose copy or move failed (a full disk, a file gone). An add the
    // index could not record fails whole: its copies go, moved files go back to their sources, and
    // `failed` hears of each before the completion gets no items.
    void add(const QList<QUrl>& urls, bool move, Completion completion = {}, FailureHandler failed = {});
    // Adds the pasteboard's URLs by copy; without URLs, its picture as "Pasted <stamp>.png", else its
    // text as "Pasted <stamp>.txt", each moved in. Items pasted from another device are marked so.
    // The completion gets the new items (none when nothing usable was pasted); `failed` hears of each
    // file that could not be brought in, as for add().
    void addFromPasteboard(const platform::Pasteboard& pasteboard, Completion completion = {},
                           FailureHandler failed = {});
    // Reads the clipboard away from the main thread and adds it as addFromPasteboard does, once read;
    // an owner that did not answer in time adds nothing, and `failed` hears
    // GeneralPasteboard::unansweredText before the completion.
    void addFromClipboard(platform::GeneralPasteboard& clipboard, Completion completion = {},
                          FailureHandler failed = {});
    // Removal, clearing and eviction put the item's file in the desktop's trash and delete the
    // rest of its folder, on the queue: a file moved into the Tray may be its only copy. A file that
    // cannot be put there keeps its folder.
    void remove(const TrayItem& item);
    void removeAll();

    // The item's picture at `sizeInPoints`, on the main thread, unless `receiver` or the store is
    // gone by then.
    void thumbnail(const TrayItem& item, double sizeInPoints, QObject* receiver,
                   TrayThumbnails::Completion completion);

    // Called with the whole list after every write of the index, whether or not the write succeeded,
    // except an add's, which changes nothing when it fails.
    void setOnChange(ChangeCallback onChange) { m_onChange = std::move(onChange); }

    // A folder's summed regular-file sizes (hidden files and folders left out, at most `limit`
    // entries walked) and the number of its direct entries, hidden ones included. Blocks.
    static FolderMeasure measure(const QString& directory, std::int64_t limit);

    // Lets tests force a move across filesystems.
    void setRenameForTesting(platform::RenameFunction rename) { m_rename = std::move(rename); }
    // Lets tests show items that have no files behind them; nothing is written.
    void setItemsForTesting(std::vector<TrayItem> items) {
        m_items = std::move(items);
        if (m_onChange) {
            m_onChange(m_items);
        }
    }

private:
    struct Pending;

    // Puts the added items in front, evicting the oldest beyond the limit, once the index lists them;
    // false, with the reason, when the index could not be written, and nothing changes.
    bool insert(const std::vector<TrayItem>& added, QString& reason);
    // Undoes an add whose items the index could not list, and tells each of them as failed.
    void takeBack(const std::shared_ptr<std::vector<Pending>>& pending, bool move, const QString& reason,
                  const Completion& completion, const FailureHandler& failed);
    // Brings back, on the queue, the items whose folders the index does not list.
    void adoptUnlisted();
    std::size_t maxItems() const;
    // Deletes the items' folders on the queue, in list order.
    void deleteFolders(const std::vector<TrayItem>& items);
    void save();

    void markFromOtherDevice(const std::vector<TrayItem>& added, const Completion& completion);

    platform::SerialQueue& m_queue;
    const kit::SettingsStore& m_settings;
    const kit::ClockSource& m_clock;
    TrayIndex m_index;
    TrayThumbnails m_thumbnails{m_index, m_queue};
    std::optional<QString> m_pasteFolder;
    std::vector<TrayItem> m_items;
    ChangeCallback m_onChange;
    platform::RenameFunction m_rename = platform::renamePath;
    platform::LifetimeGuard m_guard;
};

} // namespace vumo::services
