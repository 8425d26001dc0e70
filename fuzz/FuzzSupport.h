#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

// Shared by the fuzz targets: the input as Qt bytes, cut into parts, or written to a file for readers
// that take a path.
namespace vumo::fuzz {

inline QByteArray bytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// The input cut at NUL bytes into at most `count` parts (the last one keeps any further NULs); parts
// the input does not reach are empty. Lets one input carry several files.
inline QList<QByteArray> parts(const QByteArray& input, int count) {
    QList<QByteArray> result;
    qsizetype start = 0;
    while (result.size() < count - 1) {
        const qsizetype nul = input.indexOf('\0', start);
        if (nul < 0) {
            break;
        }
        result.append(input.mid(start, nul - start));
        start = nul + 1;
    }
    result.append(input.mid(start));
    while (result.size() < count) {
        result.append(QByteArray());
    }
    return result;
}

// A folder of this run's own, removed when the run ends.
inline QString privateFolder() {
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/vumo-fuzz-XXXXXX"));
    return folder.path();
}

// `content` as the file `name` in the private folder (a subfolder path is made); its path.
inline QString writeFile(const QString& name, const QByteArray& content) {
    const QString path = privateFolder() + QLatin1Char('/') + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(content);
    }
    return path;
}

// Quiets the readers' warnings about bad input (each input would print some) and gives the code that
// needs one an application object.
inline void setUp(int* argc, char*** argv) {
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static QCoreApplication application(*argc, *argv);
}

} // namespace vumo::fuzz

#define VUMO_FUZZ_SET_UP                                                                                     \
    extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {                                           \
        vumo::fuzz::setUp(argc, argv);                                                                       \
        return 0;                                                                                            \
    }
