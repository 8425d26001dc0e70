#pragma once

#include "VumoPlatform/workspace/ApplicationCatalog.h"

#include <QSet>
#include <QStringList>

namespace vumo::platform {

// Installed applications as a test sets them; entries are found by id first, then by path among
// `existingFiles` (files that are not, or no longer, listed entries).
class FakeApplicationCatalog final : public ApplicationCatalog {
public:
    std::vector<InstalledApplication> applications;
    QSet<QString> existingFiles;
    QSet<QString> running;
    QStringList launched;
    // How often the running applications and the icons were looked up.
    mutable int runningSnapshots = 0;
    mutable int iconReads = 0;

    std::vector<InstalledApplication> installed() const override { return applications; }

    std::optional<InstalledApplication> describe(const QString& path) const override {
        for (const auto& application : applications) {
            if (application.path == path) {
                return application;
            }
        }
        return std::nullopt;
    }

    std::optional<QString> resolve(const QString& id, const QString& storedPath) const override {
        for (const auto& application : applications) {
            if (application.id == id) {
                return application.path;
            }
        }
        if (!storedPath.isEmpty() && existingFiles.contains(storedPath)) {
            return storedPath;
        }
        return std::nullopt;
    }

    bool launch(const QString& path) override {
        launched.append(path);
        return true;
    }

    QImage icon(const QString& path, int edgePixels) const override {
        ++iconReads;
        QImage picture(edgePixels, edgePixels, QImage::Format_ARGB32);
        picture.fill(qHash(path) | 0xff000000u);
        return picture;
    }

    RunningSnapshot runningSnapshot(const QStringList& ids) const override {
        ++runningSnapshots;
        RunningSnapshot snapshot;
        for (const QString& id : ids) {
            if (running.contains(id)) {
                snapshot.ids.insert(id);
            }
        }
        return snapshot;
    }
};

} // namespace vumo::platform
