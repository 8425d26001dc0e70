#pragma once

#include "VumoKit/shortcuts/ShortcutEntry.h"
#include "VumoPlatform/files/JsonListFile.h"
#include "VumoPlatform/shortcuts/ShortcutLibrary.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace vumo::services {

// The user's shortcuts: listing them, running one, and the older list of chosen entries kept in
// "shortcuts.json". Main thread only.
class ShortcutsService {
public:
    // `folder` holds "shortcuts.json" (e.g. applicationSupportFolder("Vumo")) and is made when
    // missing. The chosen list is read from the file at once.
    ShortcutsService(const QString& folder, platform::ShortcutLibrary& library);

    const std::vector<kit::ShortcutEntry>& chosen() const { return m_chosen; }
    // Called with the whole list after every save.
    std::function<void(const std::vector<kit::ShortcutEntry>&)> onChange;

    bool canList() const { return m_library.canList(); }
    // Where the user puts their shortcuts.
    QString folder() const { return m_library.folder(); }
    // The shortcuts' names, sorted, handed to `done` later on the main thread; empty on any failure.
    void available(std::function<void(QStringList)> done);
    // Runs the entry's shortcut by its name, never its label; the text input goes along only when it
    // is not empty. A name that could step out of the shortcuts' folder runs nothing. `ended`, when
    // set, hears how the run ended, on the main thread.
    void run(const kit::ShortcutEntry& entry, platform::ShortcutLibrary::RunEnded ended = {});

    // Appends the entry unless one with the same shortcut name is chosen already.
    void add(const kit::ShortcutEntry& entry);
    // Removes every entry with the entry's id; saves even when there was none.
    void remove(const kit::ShortcutEntry& entry);
    // Replaces the first entry with the entry's id; nothing happens when there is none.
    void update(const kit::ShortcutEntry& entry);

    // Ascending, ignoring case as the user's language does; names that compare equal keep their order.
    static void sortNames(QStringList& names);
    // What `run` hands to the library; none when nothing may run.
    static std::optional<platform::ShortcutRun> runFor(const kit::ShortcutEntry& entry);

private:
    void save();

    platform::ShortcutLibrary& m_library;
    platform::JsonListFile m_file;
    std::vector<kit::ShortcutEntry> m_chosen;
};

} // namespace vumo::services
