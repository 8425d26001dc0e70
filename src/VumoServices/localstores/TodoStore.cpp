/*
 * Loads the list into m_items once, then edits it in memory and passes each change to save(),
 * which encodes the whole list, writes it and hands it to the change callback. The toggles look
 * their entry up by id through find() and flip the stored one, so a caller may pass an outdated
 * copy. Expired entries are dropped right after loading and again whenever archiveExpired() is
 * called. sorted() orders a copy and leaves the stored order alone.
 */
#include "VumoServices/localstores/TodoStore.h"

#include "VumoPlatform/records/TodoItemCodec.h"

#include <QDir>

#include <algorithm>

namespace vumo::services {

namespace {

constexpr kit::TimeInterval secondsPerDay = 86'400;

} // namespace

TodoStore::TodoStore(const QString& folder, const QString& fileName, const kit::ClockSource& clock)
    : m_clock(clock), m_file(QDir(folder).filePath(fileName)) {
    QDir().mkpath(folder);
    if (auto items = m_file.read<kit::TodoItem>(platform::todoItemFromJson)) {
        m_items = std::move(*items);
        // No callback can be set yet, so a save from here writes the file without a notification,
        // and the limit is still the default of one day.
        archiveExpired(m_clock.now());
    }
}

std::optional<kit::TodoItem> TodoStore::add(const QString& title) {
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    kit::TodoItem item{kit::Uuid::random(), trimmed.toStdString(), false, false, m_clock.now(), std::nullopt};
    m_items.insert(m_items.begin(), item);
    save();
    return item;
}

void TodoStore::toggleDone(const kit::TodoItem& item, kit::Date now) {
    kit::TodoItem* stored = find(item.id);
    if (!stored) {
        return;
    }
    stored->isDone = !stored->isDone;
    // Reopening clears the time, so a to-do finished again later has its age counted from the new
    // completion.
    stored->completedAt = stored->isDone ? std::optional(now) : std::nullopt;
    save();
}

void TodoStore::toggleFavorite(const kit::TodoItem& item) {
    kit::TodoItem* stored = find(item.id);
    if (!stored) {
        return;
    }
    stored->isFavorite = !stored->isFavorite;
    save();
}

void TodoStore::remove(const kit::TodoItem& item) {
    std::erase_if(m_items, [&](const kit::TodoItem& stored) { return stored.id == item.id; });
    save();
}

int TodoStore::archiveExpired(kit::Date now) {
    const kit::TimeInterval limit = m_autoArchiveAfterDays * secondsPerDay;
    const auto removed = std::erase_if(m_items, [&](const kit::TodoItem& item) {
        // The comparison is strict: with a limit of 1 day, 86,400 seconds, a to-do completed
        // exactly that long ago stays and one completed 86,401 seconds ago goes.
        return item.isDone && item.completedAt && now - *item.completedAt > limit;
    });
    if (removed > 0) {
        save();
    }
    return static_cast<int>(removed);
}

std::vector<kit::TodoItem> TodoStore::sorted() const {
    std::vector<kit::TodoItem> sorted = m_items;
    std::stable_sort(sorted.begin(), sorted.end(), [](const kit::TodoItem& a, const kit::TodoItem& b) {
        if (a.isDone != b.isDone) {
            return !a.isDone;
        }
        if (a.isFavorite != b.isFavorite) {
            return a.isFavorite;
        }
        return a.createdAt > b.createdAt;
    });
    return sorted;
}

// The pointer leads into m_items, so use it before anything is inserted or erased.
kit::TodoItem* TodoStore::find(const kit::Uuid& id) {
    const auto found = std::find_if(m_items.begin(), m_items.end(),
                                    [&](const kit::TodoItem& item) { return item.id == id; });
    return found == m_items.end() ? nullptr : &*found;
}

void TodoStore::save() {
    std::vector<platform::JsonRecord> array;
    for (const kit::TodoItem& item : m_items) {
        array.push_back(platform::todoItemToJson(item));
    }
    m_file.write(array);
    if (m_onChange) {
        m_onChange(m_items);
    }
}

} // namespace vumo::services
