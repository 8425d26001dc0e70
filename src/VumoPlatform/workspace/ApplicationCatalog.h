#pragma once

#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vumo::platform {

// One installed application: `id` is its desktop-file id without ".desktop", `path` its desktop file.
struct InstalledApplication {
    QString id;
    QString name;
    QString path;

    friend bool operator==(const InstalledApplication&, const InstalledApplication&) = default;
};

// The ids of the applications found running in one look at the system.
struct RunningSnapshot {
    QSet<QString> ids;

    bool contains(const QString& id) const { return ids.contains(id); }
};

// The applications installed for the user: listing, finding one again, launching it, its icon and
// whether it runs. Every answer is computed anew on each call.
class ApplicationCatalog {
public:
    virtual ~ApplicationCatalog() = default;

    // The applications a user should be offered, one per id, in no particular order. Safe on any
    // thread: it only reads the file system.
    virtual std::vector<InstalledApplication> installed() const = 0;

    // The application described by the file at `path`; none when the file is not a usable entry.
    virtual std::optional<InstalledApplication> describe(const QString& path) const = 0;

    // The file of the application with `id`, wherever it now lies; else `storedPath` when a file is
    // still there; else none.
    virtual std::optional<QString> resolve(const QString& id, const QString& storedPath) const = 0;

    // Starts the application of the file at `path`; false when it could not be started.
    virtual bool launch(const QString& path) = 0;

    // The icon of the application of the file at `path`, `edgePixels` square; null when it has none.
    virtual QImage icon(const QString& path, int edgePixels) const = 0;

    // Which of the applications with `ids` run now. One look at the system answers for all of them,
    // so a caller asking about several asks once. Main thread only.
    virtual RunningSnapshot runningSnapshot(const QStringList& ids) const = 0;

    // Whether the application with `id` runs now. Main thread only.
    bool isRunning(const QString& id) const { return runningSnapshot({id}).contains(id); }
};

} // namespace vumo::platform
