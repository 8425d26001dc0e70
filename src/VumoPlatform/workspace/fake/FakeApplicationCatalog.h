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
        QImage picture(edgePixels, edgePixels, QImage::Format_ARGB32);
        picture.fill(qHash(path) | 0xff000000u);
        return picture;
    }

    bool isRunning(const QString& id) const override { return running.contains(id); }
};

} // namespace vumo::platform
