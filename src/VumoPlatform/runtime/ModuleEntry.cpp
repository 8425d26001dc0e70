/*
 * Tries the candidate paths in order and returns the first function that resolves, gathering one
 * error for each existing file that fails.
 */
#include "VumoPlatform/runtime/ModuleEntry.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

namespace vumo::platform {

QFunctionPointer resolveModuleEntry(const QString& fileName, const QString& buildPath, const char* entry,
                                    QString* failure) {
    QStringList paths;
    // applicationDirPath() needs the application object; before it exists only `buildPath` is
    // tried.
    if (QCoreApplication::instance()) {
        paths << QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/vumonotch/") + fileName;
    }
    paths << buildPath;
    QStringList failures;
    for (const QString& path : paths) {
        // Skipped without an error, so `failures` stays empty only when no candidate exists.
        if (!QFileInfo::exists(path)) {
            continue;
        }
        QLibrary library(path);
        // The libraries behind a module register types with GLib, which cannot be undone.
        library.setLoadHints(QLibrary::PreventUnloadHint);
        if (const QFunctionPointer function = library.resolve(entry)) {
            return function;
        }
        failures << library.errorString();
    }
    // `failure` may be null, and is left untouched on success.
    if (failure) {
        *failure = failures.isEmpty() ? QStringLiteral("%1 is missing").arg(fileName)
                                      : failures.join(QStringLiteral("; "));
    }
    return nullptr;
}

} // namespace vumo::platform
