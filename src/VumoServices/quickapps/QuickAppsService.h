#pragma once

#include "VumoPlatform/files/JsonListFile.h"
#include "VumoPlatform/workspace/ApplicationCatalog.h"
#include "VumoServices/quickapps/QuickApp.h"

#include <QImage>

#include <functional>
#include <optional>
#include <vector>

namespace vumo::services {

// The user's quick-launch applications in the user's order, kept in "quickapps.json". Main thread
// only, except `installed`.
class QuickAppsService {
public:
    // `folder` holds the file; it is created when missing.
    QuickAppsService(platform::ApplicationCatalog& catalog, const QString& folder);

    const std::vector<QuickApp>& apps() const { return m_apps; }
    // Called with the whole list after every save.
    std::function<void(const std::vector<QuickApp>&)> onChange;
    QString filePath() const { return m_file.path(); }

    // Appends and saves, unless an app with the same id is already listed.
    void add(const QuickApp& app);
    // Describes the entry at `path` and adds it; the described record, also when it was already
    // listed; none when the file is not a usable entry.
    std::optional<QuickApp> add(const QString& path);
    static std::optional<QuickApp> describe(const platform::ApplicationCatalog& catalog, const QString& path);
    // Removes every record with the app's identity; saves even when none was listed.
    void remove(const QuickApp& app);
    // Moves the record at `from` to the final index `to`, clamped into the list; an out-of-range
    // `from` changes nothing.
    void move(int from, int to);

    // The applications to offer, one per id, sorted by name, each with a fresh identity. Reads only
    // the file system, so owners run it off the main thread.
    static std::vector<QuickApp> installed(const platform::ApplicationCatalog& catalog);

    std::optional<QString> resolve(const QuickApp& app) const;
    bool isMissing(const QuickApp& app) const { return !resolve(app); }
    // The resolved entry with its file's last change; none when the app cannot be found.
    std::optional<QuickAppEntry> entry(const QuickApp& app) const;
    void launch(const QuickApp& app);
    QImage icon(const QuickApp& app, int edgePixels) const;
    // Which of `apps` run now, by their `appId`, from one look at the system.
    platform::RunningSnapshot running(const std::vector<QuickApp>& apps) const;

private:
    void save();

    platform::ApplicationCatalog& m_catalog;
    platform::JsonListFile m_file;
    std::vector<QuickApp> m_apps;
};

} // namespace vumo::services
