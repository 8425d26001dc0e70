#pragma once

#include <QFile>
#include <QTemporaryDir>

#include <filesystem>
#include <system_error>

namespace vumo::test {

// A temporary folder that goes whatever its files are named. Qt lists a folder's names as text to
// remove them, so a file named in Latin-1 (as old archives name files) would stay behind with its
// folder; the file system's own removal takes the names as bytes.
class ByteSafeTemporaryDir : public QTemporaryDir {
public:
    using QTemporaryDir::QTemporaryDir;
    ByteSafeTemporaryDir(const ByteSafeTemporaryDir&) = delete;
    ByteSafeTemporaryDir& operator=(const ByteSafeTemporaryDir&) = delete;
    ~ByteSafeTemporaryDir() {
        if (isValid() && autoRemove()) {
            std::error_code ignored;
            std::filesystem::remove_all(QFile::encodeName(path()).toStdString(), ignored);
        }
    }
};

} // namespace vumo::test
