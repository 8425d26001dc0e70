#include "VumoServices/tray/TrayStore.h"

#include "VumoPlatform/files/AtomicFile.h"
#include "VumoPlatform/files/FileNames.h"
#include "VumoPlatform/files/TemporaryFolder.h"
#include "VumoPlatform/pasteboard/CopyPasteboard.h"
#include "VumoPlatform/support/QtText.h"
#include "VumoServices/support/Logging.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <utility>

namespace vumo::services {

namespace fs = std::filesystem;

namespace {

// The names of pasted pictures and text while they wait in the paste folder to be moved in.
const QString pastedPattern = QStringLiteral("Pasted *");

fs::path toPath(const QString& path) {
    return fs::path(platform::encodeFileName(path).toStdString());
}

// Copying a folder that holds the Tray into the Tray would never end. A link is copied as a link,
// so it holds nothing.
bool holdsFolder(const fs::path& source, const fs::path& folder) {
    std::error_code error;
    if (fs::symlink_status(source, error).type() == fs::file_type::symlink) {
        return false;
    }
    const auto resolvedSource = fs::canonical(source, error);
    if (error) {
        return false;
    }
    auto resolvedFolder = fs::weakly_canonical(folder, error);
    if (error) {
        resolvedFolder = folder.lexically_normal();
    }
    const auto [sourceEnd, folderAt] = std::mismatch(resolvedSource.begin(), resolvedSource.end(),
                                                     resolvedFolder.begin(), resolvedFolder.end());
    return sourceEnd == resolvedSource.end();
}

// What an item says of its stored copy, read from the file system.
struct StoredFacts {
    std::int64_t byteSize = 0;
    std::int64_t childCount = 0;
    bool sizeIsPartial = false;
    bool isDirectory = false;
    QString type;
};

StoredFacts storedFacts(const QString& storedPath) {
    StoredFacts facts;
    std::error_code error;
    const auto status = fs::symlink_status(toPath(storedPath), error);
    if (!error && status.type() == fs::file_type::directory) {
        const auto measured = TrayStore::measure(storedPath, TrayStore::measureLimit);
        facts.byteSize = measured.byteSize;
        facts.childCount = measured.childCount;
        facts.sizeIsPartial = measured.sizeIsPartial;
        facts.isDirectory = true;
    } else if (!error && status.type() == fs::file_type::regular) {
        const auto size = fs::file_size(toPath(storedPath), error);
        facts.byteSize = error ? 0 : static_cast<std::int64_t>(size);
    }
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(storedPath);
    facts.type = mime.isValid() ? mime.name() : QString::fromLatin1(TrayItem::genericType);
    return facts;
}

// Item folders the index does not list, each as an item: an add whose index write never happened (a
// crash, a full disk) left its stored copy there. Such a folder is named by its id and holds the copy
// and perhaps its thumbnail; any other entry of the Tray folder is left alone. Runs on the queue.
std::vector<TrayItem> unlistedItems(const QString& trayFolder, const std::set<kit::Uuid>& listed) {
    const TrayIndex index(trayFolder);
    std::vector<TrayItem> found;
    std::error_code error;
    for (fs::directory_iterator it(toPath(trayFolder), error), end; !error && it != end;
         it.increment(error)) {
        const auto id = kit::Uuid::fromString(it->path().filename().native());
        std::error_code unreadable;
        if (!id || listed.contains(*id) || it->path().filename() != id->toString() ||
            it->symlink_status(unreadable).type() != fs::file_type::directory) {
            continue;
        }
        QStringList names;
        for (fs::directory_iterator entry(it->path(), unreadable);
             !unreadable && entry != fs::directory_iterator(); entry.increment(unreadable)) {
            names.append(
                platform::decodeFileName(QByteArray::fromStdString(entry->path().filename().native())));
        }
        // A thumbnail beside the copy is the cache; alone, it is the copy.
        if (names.size() == 2) {
            names.removeAll(QString::fromLatin1(TrayThumbnails::cacheName));
        }
        const auto storedPath = names.size() == 1 ? index.storedPath(*id, names.front()) : std::nullopt;
        if (unreadable || !storedPath) {
            continue;
        }
        const StoredFacts facts = storedFacts(*storedPath);
        TrayItem item;
        item.id = *id;
        item.displayName = names.front();
        item.storedPath = *storedPath;
        item.utTypeIdentifier = facts.type;
        item.byteSize = facts.byteSize;
        item.isDirectory = facts.isDirectory;
        item.childCount = facts.childCount;
        const QDateTime modified = QFileInfo(index.itemFolder(*id)).lastModified();
        item.addedAt = kit::Date::fromSecondsSince1970(double(modified.toMSecsSinceEpoch()) / 1000.0);
        found.push_back(std::move(item));
    }
    return found;
}

} // namespace

// One source of an add: decided on the main thread, brought in on the queue, read back on the main
// thread once the whole add is done.
struct TrayStore::Pending {
    kit::Uuid id;
    QString source;
    QString displayName;
    QString itemFolder;
    std::optional<QString> storedPath;

    bool arrived = false;
    std::int64_t byteSize = 0;
    std::int64_t childCount = 0;
    bool isDirectory = false;
    bool sizeIsPartial = false;
    QString type;
    // Why it did not arrive, when the file system said.
    QString failure;

    // Runs on the queue.
    void ingest(const fs::path& trayFolder, bool move, const platform::RenameFunction& rename) {
        if (source.isEmpty() || !storedPath || holdsFolder(toPath(source), trayFolder)) {
            return;
        }
        const fs::path folder = toPath(itemFolder);
        const fs::path destination = toPath(*storedPath);
        std::error_code error;
        fs::create_directories(folder, error);
        if (error) {
            failure = QString::fromStdString(error.message());
            return;
        }
        error = move ? platform::moveItem(toPath(source), destination, rename)
                     : platform::copyItem(toPath(source), destination);
        if (error) {
            failure = QString::fromStdString(error.message());
            fs::remove_all(folder, error);
            return;
        }
        const StoredFacts facts = storedFacts(*storedPath);
        byteSize = facts.byteSize;
        childCount = facts.childCount;
        sizeIsPartial = facts.sizeIsPartial;
        isDirectory = facts.isDirectory;
        type = facts.type;
        arrived = true;
    }

    // Runs on the queue, for an add the index could not record: the source gets its file back, and
    // the Tray keeps nothing it does not list. A moved file that cannot go back keeps its item folder,
    // which the next start adopts.
    void takeBack(bool move) const {
        if (!arrived) {
            return;
        }
        std::error_code error;
        if (move && (error = platform::moveItem(toPath(*storedPath), toPath(source),
                                                platform::renameWithoutReplacing))) {
            qCWarning(servicesLog, "could not put %s back: %s", qPrintable(source), error.message().c_str());
            return;
        }
        fs::remove_all(toPath(itemFolder), error);
    }
};

TrayStore::TrayStore(QString trayFolder, platform::SerialQueue& queue, const kit::SettingsStore& settings,
                     const kit::ClockSource& clock, std::optional<QString> pasteFolder)
    : m_queue(queue), m_settings(settings), m_clock(clock), m_index(std::move(trayFolder)),
      m_pasteFolder(std::move(pasteFolder)) {
    // A failure shows later as items that cannot be added; the Tray stays usable as a list.
    QDir().mkpath(m_index.folder());
    m_items = m_index.load();
    adoptUnlisted();
    // A paste that an earlier run did not finish left its scratch file behind.
    m_queue.async([pasteFolder = m_pasteFolder] {
        if (const auto folder = pasteFolder ? pasteFolder : platform::privateTemporaryFolder()) {
            QDir scratch(*folder);
            for (const QString& name : scratch.entryList({pastedPattern}, QDir::Files | QDir::Hidden)) {
                scratch.remove(name);
            }
        }
    });
}

void TrayStore::adoptUnlisted() {
    std::set<kit::Uuid> listed;
    for (const auto& item : m_items) {
        listed.insert(item.id);
    }
    m_queue.async([this, handle = m_guard.handle(), folder = m_index.folder(), listed = std::move(listed)] {
        auto found = std::make_shared<std::vector<TrayItem>>(unlistedItems(folder, listed));
        if (found->empty()) {
            return;
        }
        handle.postToMain([this, found] {
            // Each takes its place by when its folder was made, among items kept in their own order.
            std::sort(found->begin(), found->end(),
                      [](const TrayItem& a, const TrayItem& b) { return a.addedAt > b.addedAt; });
            for (auto& item : *found) {
                if (std::any_of(m_items.begin(), m_items.end(),
                                [&](const TrayItem& kept) { return kept.id == item.id; })) {
                    continue;
                }
                const auto place = std::find_if(m_items.begin(), m_items.end(), [&](const TrayItem& kept) {
                    return kept.addedAt < item.addedAt;
                });
                m_items.insert(place, std::move(item));
            }
            save();
        });
    });
}

void TrayStore::add(const QList<QUrl>& urls, bool move, Completion completion, FailureHandler failed) {
    if (urls.isEmpty()) {
        m_guard.handle().postToMain([completion = std::move(completion)] {
            if (completion) {
                completion({});
            }
        });
        return;
    }
    const auto stackID = urls.size() > 1 ? std::optional(kit::Uuid::random()) : std::nullopt;
    auto pending = std::make_shared<std::vector<Pending>>();
    for (const QUrl& url : urls) {
        Pending& next = pending->emplace_back();
        next.id = kit::Uuid::random();
        next.itemFolder = m_index.itemFolder(next.id);
        if (url.isLocalFile()) {
            // The source keeps the system's bytes; the Tray's copy takes a name that is text.
            next.source = QDir::cleanPath(platform::localFilePath(url));
            next.displayName = platform::textFileName(QFileInfo(next.source).fileName());
            next.storedPath = m_index.storedPath(next.id, next.displayName);
        }
    }
    m_queue.async([pending, move, rename = m_rename, trayFolder = toPath(m_index.folder()),
                   handle = m_guard.handle(), this, stackID, completion = std::move(completion),
                   failed = std::move(failed)] {
        for (auto& source : *pending) {
            source.ingest(trayFolder, move, rename);
        }
        // `this` is used only on the main thread, and only while the guard says the store lives.
        handle.postToMain([this, pending, move, stackID, completion, failed] {
            const kit::Date now = m_clock.now();
            std::vector<TrayItem> added;
            for (const auto& source : *pending) {
                if (!source.failure.isEmpty() && failed) {
                    failed(QStringLiteral("Couldn't add %1: %2").arg(source.displayName, source.failure));
                }
                if (!source.arrived) {
                    continue;
                }
                TrayItem item;
                item.id = source.id;
                item.displayName = source.displayName;
                item.storedPath = *source.storedPath;
                if (!move) {
                    item.originalPath = source.source;
                }
                item.utTypeIdentifier = source.type;
                item.byteSize = source.byteSize;
                item.addedAt = now;
                item.stackID = stackID;
                item.isDirectory = source.isDirectory;
                item.childCount = source.childCount;
                if (source.sizeIsPartial) {
                    item.sizeIsPartial = true;
                }
                added.push_back(std::move(item));
            }
            // An item the index does not list would be gone from the Tray at the next start, and a
            // moved file with it: such an add fails whole.
            if (QString reason; !added.empty() && !insert(added, reason)) {
                takeBack(pending, move, reason, completion, failed);
                return;
            }
            if (completion) {
                completion(added);
            }
        });
    });
}

bool TrayStore::insert(const std::vector<TrayItem>& added, QString& reason) {
    std::vector<TrayItem> items = added;
    items.insert(items.end(), m_items.begin(), m_items.end());
    std::vector<TrayItem> evicted;
    if (const std::size_t limit = maxItems(); items.size() > limit) {
        evicted.assign(items.begin() + static_cast<std::ptrdiff_t>(limit), items.end());
        items.resize(limit);
    }
    if (!m_index.save(items, &reason)) {
        return false;
    }
    m_items = std::move(items);
    deleteFolders(evicted);
    if (m_onChange) {
        m_onChange(m_items);
    }
    return true;
}

void TrayStore::takeBack(const std::shared_ptr<std::vector<Pending>>& pending, bool move,
                         const QString& reason, const Completion& completion, const FailureHandler& failed) {
    for (const auto& source : *pending) {
        if (source.arrived && failed) {
            failed(QStringLiteral("Couldn't add %1: %2").arg(source.displayName, reason));
        }
    }
    // The add is answered once the sources have their files back.
    m_queue.async([pending, move, handle = m_guard.handle(), completion] {
        for (const auto& source : *pending) {
            source.takeBack(move);
        }
        handle.postToMain([completion] {
            if (completion) {
                completion({});
            }
        });
    });
}

void TrayStore::addFromPasteboard(const platform::Pasteboard& pasteboard, Completion completion,
                                  FailureHandler failed) {
    const bool fromOtherDevice = pasteboard.isFromOtherDevice();
    auto finish = [this, fromOtherDevice,
                   completion = std::move(completion)](const std::vector<TrayItem>& added) {
        if (fromOtherDevice && !added.empty()) {
            markFromOtherDevice(added, completion);
        } else if (completion) {
            completion(added);
        }
    };
    // Web addresses among them add nothing, and then nothing else is tried either.
    if (const QList<QUrl> urls = pasteboard.urls(); !urls.isEmpty()) {
        add(urls, false, std::move(finish), std::move(failed));
        return;
    }
    const auto nothing = [this, finish] { m_guard.handle().postToMain([finish] { finish({}); }); };
    const std::optional<QString> folder = m_pasteFolder ? m_pasteFolder : platform::privateTemporaryFolder();
    if (!folder) {
        nothing();
        return;
    }
    const auto stamp = static_cast<long long>(std::trunc(m_clock.now().secondsSince1970()));
    const QString base = *folder + QStringLiteral("/Pasted %1").arg(stamp);
    std::optional<QImage> picture = pasteboard.image();
    const QString text = pasteboard.text();
    if (!picture && text.isEmpty()) {
        nothing();
        return;
    }
    // A large picture takes a while to encode: that happens on the queue too.
    m_queue.async([this, handle = m_guard.handle(), picture = std::move(picture), text, base, finish,
                   failed = std::move(failed)] {
        QString path;
        if (picture) {
            QByteArray png;
            QBuffer buffer(&png);
            if (buffer.open(QIODevice::WriteOnly) && picture->save(&buffer, "PNG") &&
                platform::writeFileAtomically(base + QStringLiteral(".png"), png)) {
                path = base + QStringLiteral(".png");
            }
        } else if (platform::writeFileAtomically(base + QStringLiteral(".txt"), text.toUtf8())) {
            path = base + QStringLiteral(".txt");
        }
        handle.postToMain([this, path, finish, failed] {
            if (path.isEmpty()) {
                finish({});
                return;
            }
            // The scratch file is moved in; one that could not be is removed after the add.
            add(
                {QUrl::fromLocalFile(path)}, true,
                [this, path, finish](const std::vector<TrayItem>& added) {
                    m_queue.async([path] { QFile::remove(path); });
                    finish(added);
                },
                failed);
        });
    });
}

void TrayStore::addFromClipboard(platform::GeneralPasteboard& clipboard, Completion completion,
                                 FailureHandler failed) {
    // Large enough for whatever a user pastes on purpose, small enough to bound what an owner can make
    // us hold.
    const platform::GeneralPasteboard::Reading reading{
        .skipTypes = {},
        .textBytes = 64 * 1024 * 1024,
        .imageSize = QSize(8192, 8192),
        .dataBytes = 256 * 1024 * 1024,
    };
    clipboard.readCopy(reading, [this, handle = m_guard.handle(), completion = std::move(completion),
                                 failed = std::move(failed)](platform::GeneralPasteboard::Copy copy) {
        if (!handle.isAlive()) {
            return;
        }
        // Web addresses add nothing, and then nothing else is tried either.
        const bool webAddresses = copy.files.isEmpty() && copy.types.contains(QLatin1String("text/uri-list"));
        if (copy.unanswered || webAddresses) {
            if (copy.unanswered) {
                qCWarning(servicesLog, "%s", platform::GeneralPasteboard::unansweredText);
                if (failed) {
                    failed(QString::fromUtf8(platform::GeneralPasteboard::unansweredText));
                }
            }
            if (completion) {
                completion({});
            }
            return;
        }
        addFromPasteboard(platform::CopyPasteboard(std::move(copy)), completion, failed);
    });
}

void TrayStore::markFromOtherDevice(const std::vector<TrayItem>& added, const Completion& completion) {
    std::vector<TrayItem> marked;
    for (auto& item : m_items) {
        if (std::any_of(added.begin(), added.end(), [&](const TrayItem& a) { return a.id == item.id; })) {
            item.fromOtherDevice = true;
            marked.push_back(item);
        }
    }
    save();
    if (completion) {
        completion(marked);
    }
}

void TrayStore::remove(const TrayItem& item) {
    std::erase_if(m_items, [&](const TrayItem& kept) { return kept.id == item.id; });
    deleteFolders({item});
    save();
}

void TrayStore::removeAll() {
    deleteFolders(std::exchange(m_items, {}));
    save();
}

void TrayStore::thumbnail(const TrayItem& item, double sizeInPoints, QObject* receiver,
                          TrayThumbnails::Completion completion) {
    m_thumbnails.thumbnail(item, sizeInPoints, receiver, std::move(completion));
}

std::size_t TrayStore::maxItems() const {
    constexpr double fallback = 50;
    const double limit = m_settings.trayMaxItems();
    // A value another writer stored may be anything; junk must not empty the Tray.
    return static_cast<std::size_t>(std::isfinite(limit) && limit >= 1 ? std::min(limit, 1e6) : fallback);
}

void TrayStore::deleteFolders(const std::vector<TrayItem>& items) {
    struct Doomed {
        fs::path folder;
        QString storedPath;
    };
    std::vector<Doomed> doomed;
    for (const auto& item : items) {
        // Built from the id alone, never from a path the index held, and only ever a direct child.
        const QFileInfo folder(m_index.itemFolder(item.id));
        if (QDir::cleanPath(folder.path()) == m_index.folder() &&
            folder.fileName() == platform::toQString(item.id.toString())) {
            // The stored copy is trashed only from inside its own folder.
            const QString stored = QDir::cleanPath(item.storedPath);
            const bool inside = QFileInfo(stored).path() == QDir::cleanPath(folder.filePath());
            doomed.push_back({toPath(folder.filePath()), inside ? stored : QString()});
        }
    }
    if (doomed.empty()) {
        return;
    }
    m_queue.async([doomed = std::move(doomed)] {
        for (const auto& [folder, stored] : doomed) {
            std::error_code error;
            const bool present = !stored.isEmpty() &&
                                 fs::symlink_status(toPath(stored), error).type() != fs::file_type::not_found;
            if (present && !QFile::moveToTrash(stored)) {
                qCWarning(servicesLog, "could not put %s in the trash; its Tray folder stays",
                          qPrintable(stored));
                continue;
            }
            fs::remove_all(folder, error);
        }
    });
}

void TrayStore::save() {
    m_index.save(m_items);
    if (m_onChange) {
        m_onChange(m_items);
    }
}

TrayStore::FolderMeasure TrayStore::measure(const QString& directory, std::int64_t limit) {
    const fs::path root = toPath(directory);
    FolderMeasure result;
    std::error_code error;
    for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        ++result.childCount;
    }
    if (error) {
        result.childCount = 0;
    }

    // Depth first in listing order; an unreadable folder is passed over and the walk goes on.
    std::vector<fs::directory_iterator> walk;
    walk.emplace_back(root, error);
    if (error) {
        return result;
    }
    std::int64_t seen = 0;
    while (!walk.empty()) {
        auto& level = walk.back();
        if (level == fs::directory_iterator()) {
            walk.pop_back();
            continue;
        }
        const fs::directory_entry entry = *level;
        level.increment(error);
        if (error) {
            level = fs::directory_iterator();
            error.clear();
        }
        if (entry.path().filename().native().starts_with('.')) {
            continue;
        }
        if (++seen > limit) {
            result.sizeIsPartial = true;
            break;
        }
        std::error_code unreadable;
        const auto status = entry.symlink_status(unreadable);
        if (unreadable) {
            continue;
        }
        if (status.type() == fs::file_type::regular) {
            const auto size = entry.file_size(unreadable);
            result.byteSize += unreadable ? 0 : static_cast<std::int64_t>(size);
        } else if (status.type() == fs::file_type::directory) {
            fs::directory_iterator inner(entry.path(), unreadable);
            if (!unreadable) {
                walk.push_back(std::move(inner));
            }
        }
    }
    return result;
}

} // namespace vumo::services
