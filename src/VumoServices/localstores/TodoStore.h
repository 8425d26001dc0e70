#pragma once

#include "VumoKit/support/ClockSource.h"
#include "VumoKit/todos/TodoItem.h"
#include "VumoPlatform/files/JsonListFile.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vumo::services {

// The to-do list kept in a JSON file, newest addition first. The file is read once, at creation, and
// written whole after every change; a damaged to-do costs only itself. No failure is reported.
// Main thread only.
class TodoStore final {
public:
    using ChangeCallback = std::function<void(const std::vector<kit::TodoItem>& items)>;

    // The file is `fileName` in `folder` (e.g. applicationSupportFolder("Vumo")), which is created when
    // missing. To-dos done too long ago are removed at once. The clock must outlive the store.
    TodoStore(const QString& folder, const QString& fileName, const kit::ClockSource& clock);
    TodoStore(const TodoStore&) = delete;
    TodoStore& operator=(const TodoStore&) = delete;

    const std::vector<kit::TodoItem>& items() const { return m_items; }
    const QString& path() const { return m_file.path(); }
    // Called with the whole list after every save, whether or not the write succeeded.
    void setOnChange(ChangeCallback onChange) { m_onChange = std::move(onChange); }
    int autoArchiveAfterDays() const { return m_autoArchiveAfterDays; }
    void setAutoArchiveAfterDays(int days) { m_autoArchiveAfterDays = days; }

    // Adds the title without surrounding white space at the front; none, and no change, when nothing
    // is left of it.
    std::optional<kit::TodoItem> add(const QString& title);
    // These match the given to-do by id only; an id that is not in the list changes nothing.
    void toggleDone(const kit::TodoItem& item, kit::Date now);
    void toggleFavorite(const kit::TodoItem& item);
    // Saves even when nothing was removed.
    void remove(const kit::TodoItem& item);
    // Removes the to-dos completed more than `autoArchiveAfterDays` days before `now`, saving only when
    // there were any; returns how many. A done to-do without a completion time stays.
    int archiveExpired(kit::Date now);

    // Open before done, then favourites first, then newest first; ties keep the list's order.
    std::vector<kit::TodoItem> sorted() const;

private:
    kit::TodoItem* find(const kit::Uuid& id);
    void save();

    const kit::ClockSource& m_clock;
    platform::JsonListFile m_file;
    std::vector<kit::TodoItem> m_items;
    ChangeCallback m_onChange;
    int m_autoArchiveAfterDays = 1;
};

} // namespace vumo::services
