/*
 * Connects the platform's shortcut library with a list of chosen entries held in memory and in a
 * JSON file. Listing and running go to the library and leave the chosen list alone, while `add`,
 * `remove` and `update` edit the list and then call `save`, which writes it and tells `onChange`.
 * Between an entry and the library stands `runFor`, which either builds the run request or refuses
 * the entry.
 */
#include "VumoServices/shortcuts/ShortcutsService.h"

#include "VumoPlatform/files/FileNames.h"
#include "VumoPlatform/shortcuts/ShortcutEntryCodec.h"

#include <QCollator>
#include <QDir>

#include <algorithm>

namespace vumo::services {

ShortcutsService::ShortcutsService(const QString& folder, platform::ShortcutLibrary& library)
    : m_library(library), m_file(folder + QStringLiteral("/shortcuts.json")) {
    QDir().mkpath(folder);
    m_chosen = m_file.read<kit::ShortcutEntry>(&platform::ShortcutEntryCodec::decode)
                   .value_or(std::vector<kit::ShortcutEntry>());
}

void ShortcutsService::available(std::function<void(QStringList)> done) {
    // The callback captures `done` but not the service, and `sortNames` is static, so a late
    // answer does not depend on the service still existing.
    m_library.list([done = std::move(done)](QStringList names) {
        sortNames(names);
        done(names);
    });
}

std::optional<platform::ShortcutRun> ShortcutsService::runFor(const kit::ShortcutEntry& entry) {
    // Synced records may carry any text as a name.
    const QString name = QString::fromStdString(entry.shortcutName);
    if (!platform::isPlainFileName(name)) {
        return std::nullopt;
    }
    platform::ShortcutRun run{name, std::nullopt};
    if (entry.textInput && !entry.textInput->empty()) {
        // The text's bytes are passed on as they are, without a detour through QString.
        run.input = QByteArray::fromStdString(*entry.textInput);
    }
    return run;
}

void ShortcutsService::run(const kit::ShortcutEntry& entry, platform::ShortcutLibrary::RunEnded ended) {
    if (const auto shortcutRun = runFor(entry)) {
        m_library.run(*shortcutRun, std::move(ended));
    } else if (ended) {
        // A refusal is reported before `run` returns, so the caller's state must be ready for
        // `ended` before the call.
        ended(QStringLiteral("its name is not a file name"));
    }
}

void ShortcutsService::add(const kit::ShortcutEntry& entry) {
    // Duplicates are judged by the exact shortcut name, whereas `remove` and `update` match by
    // `id`.
    if (std::ranges::any_of(m_chosen, [&](const auto& e) { return e.shortcutName == entry.shortcutName; })) {
        return;
    }
    m_chosen.push_back(entry);
    save();
}

void ShortcutsService::remove(const kit::ShortcutEntry& entry) {
    std::erase_if(m_chosen, [&](const auto& e) { return e.id == entry.id; });
    save();
}

void ShortcutsService::update(const kit::ShortcutEntry& entry) {
    const auto found = std::ranges::find_if(m_chosen, [&](const auto& e) { return e.id == entry.id; });
    if (found == m_chosen.end()) {
        return;
    }
    *found = entry;
    save();
}

void ShortcutsService::sortNames(QStringList& names) {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::ranges::stable_sort(names,
                             [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
}

void ShortcutsService::save() {
    std::vector<platform::JsonRecord> array;
    for (const auto& entry : m_chosen) {
        array.push_back(platform::ShortcutEntryCodec::encode(entry));
    }
    m_file.write(array);
    if (onChange) {
        onChange(m_chosen);
    }
}

} // namespace vumo::services
