/*
 * Keeps an ordered list of applications in memory and, when it changes, writes it whole to a JSON
 * file and hands it to `onChange`. Records are built from what the catalog reports, for one path
 * or for the installed applications. Launching, icons and file dates go through `resolve` first,
 * which asks the catalog for a path from the application's id and the stored path. Two identities
 * are in play: `appId` decides what counts as a duplicate, the record's own `id` decides what
 * `remove` erases.
 */
#include "VumoServices/quickapps/QuickAppsService.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace vumo::services {

namespace {

// The `id` is random on each call, so two records made from the same application share `appId` but
// not `id`.
QuickApp recordOf(const platform::InstalledApplication& application) {
    return {kit::Uuid::random(), application.id, application.name, application.path};
}

} // namespace

QuickAppsService::QuickAppsService(platform::ApplicationCatalog& catalog, const QString& folder)
    : m_catalog(catalog), m_file(QDir(folder).filePath(QStringLiteral("quickapps.json"))) {
    QDir().mkpath(folder);
    // A failed read leaves the list empty. Loading does not go through `save`, so nothing is
    // written back and `onChange` is not called.
    if (auto records = m_file.read<QuickApp>(&QuickApp::fromJson)) {
        m_apps = std::move(*records);
    }
}

void QuickAppsService::add(const QuickApp& app) {
    if (std::any_of(m_apps.begin(), m_apps.end(),
                    [&](const QuickApp& listed) { return listed.appId == app.appId; })) {
        return;
    }
    m_apps.push_back(app);
    save();
}

std::optional<QuickApp> QuickAppsService::add(const QString& path) {
    auto app = describe(m_catalog, path);
    if (app) {
        add(*app);
    }
    // When the application was already listed, this record's new `id` matches nothing in the list,
    // so `remove` would not find it.
    return app;
}

std::optional<QuickApp> QuickAppsService::describe(const platform::ApplicationCatalog& catalog,
                                                   const QString& path) {
    const auto application = catalog.describe(path);
    // Duplicates are found by `appId`, so two applications with an empty one could not be told
    // apart.
    if (!application || application->id.isEmpty()) {
        return std::nullopt;
    }
    return recordOf(*application);
}

void QuickAppsService::remove(const QuickApp& app) {
    std::erase_if(m_apps, [&](const QuickApp& listed) { return listed.id == app.id; });
    save();
}

void QuickAppsService::move(int from, int to) {
    const int count = static_cast<int>(m_apps.size());
    // This also covers an empty list, so the upper bound `count - 1` below is at least 0.
    if (from < 0 || from >= count) {
        return;
    }
    QuickApp app = std::move(m_apps[from]);
    m_apps.erase(m_apps.begin() + from);
    // The list is one shorter after the erase, so `count - 1` is its end: in A, B, C, `move(0, 2)`
    // leaves B, C and inserts A at 2, giving B, C, A.
    m_apps.insert(m_apps.begin() + std::clamp(to, 0, count - 1), std::move(app));
    save();
}

std::vector<QuickApp> QuickAppsService::installed(const platform::ApplicationCatalog& catalog) {
    std::vector<QuickApp> apps;
    for (const auto& application : catalog.installed()) {
        // The first application with an id wins; later ones with the same id are skipped.
        const bool known = std::any_of(apps.begin(), apps.end(),
                                       [&](const QuickApp& kept) { return kept.appId == application.id; });
        if (!application.id.isEmpty() && !known) {
            apps.push_back(recordOf(application));
        }
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(apps.begin(), apps.end(), [&](const QuickApp& a, const QuickApp& b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return apps;
}

std::optional<QString> QuickAppsService::resolve(const QuickApp& app) const {
    return m_catalog.resolve(app.appId, app.path.value_or(QString()));
}

std::optional<QuickAppEntry> QuickAppsService::entry(const QuickApp& app) const {
    const auto path = resolve(app);
    if (!path) {
        return std::nullopt;
    }
    return QuickAppEntry{*path, QFileInfo(*path).lastModified()};
}

void QuickAppsService::launch(const QuickApp& app) {
    if (const auto path = resolve(app)) {
        m_catalog.launch(*path);
    }
}

QImage QuickAppsService::icon(const QuickApp& app, int edgePixels) const {
    const auto path = resolve(app);
    return path ? m_catalog.icon(*path, edgePixels) : QImage();
}

platform::RunningSnapshot QuickAppsService::running(const std::vector<QuickApp>& apps) const {
    QStringList ids;
    for (const QuickApp& app : apps) {
        if (!app.appId.isEmpty() && !ids.contains(app.appId)) {
            ids.append(app.appId);
        }
    }
    return ids.isEmpty() ? platform::RunningSnapshot() : m_catalog.runningSnapshot(ids);
}

void QuickAppsService::save() {
    std::vector<platform::JsonRecord> records;
    for (const QuickApp& app : m_apps) {
        records.push_back(app.toJson());
    }
    m_file.write(records);
    // The callback gets the live list by reference, so changing the list from inside it alters
    // what it is reading and calls it again.
    if (onChange) {
        onChange(m_apps);
    }
}

} // namespace vumo::services
