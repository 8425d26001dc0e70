#pragma once

#include "VumoPlatform/archives/Archiver.h"

#include <QFile>
#include <QFileInfo>

#include <map>
#include <mutex>
#include <vector>

namespace vumo::platform {

// Packs and unpacks nothing real: a zip is a small file at the destination, an unzip leaves one file
// "contents" in the folder. The test sets a failure message; every call is recorded.
class FakeArchiver final : public Archiver {
public:
    struct Zip {
        std::vector<ArchiveMember> members;
        QString destination;
    };
    struct Unzip {
        QString archive;
        QString folder;
    };

    std::optional<QString> zipFailure;
    // By the archive's last path component.
    std::map<QString, QString> unzipFailureByName;

    std::vector<Zip> zips() const {
        const std::lock_guard lock(m_mutex);
        return m_zips;
    }
    std::vector<Unzip> unzips() const {
        const std::lock_guard lock(m_mutex);
        return m_unzips;
    }

    std::optional<QString> zip(const std::vector<ArchiveMember>& members, const QString& destination,
                               const QString&) override {
        const std::lock_guard lock(m_mutex);
        m_zips.push_back({members, destination});
        if (zipFailure) {
            return zipFailure;
        }
        return writeNew(destination);
    }

    std::optional<QString> unzip(const QString& archive, const QString& folder) override {
        const std::lock_guard lock(m_mutex);
        m_unzips.push_back({archive, folder});
        const auto failure = unzipFailureByName.find(QFileInfo(archive).fileName());
        if (failure != unzipFailureByName.end()) {
            return failure->second;
        }
        return writeNew(folder + QStringLiteral("/contents"));
    }

private:
    static std::optional<QString> writeNew(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write("PK") < 0) {
            return QStringLiteral("Couldn't create ") + path;
        }
        return std::nullopt;
    }

    mutable std::mutex m_mutex;
    std::vector<Zip> m_zips;
    std::vector<Unzip> m_unzips;
};

} // namespace vumo::platform
