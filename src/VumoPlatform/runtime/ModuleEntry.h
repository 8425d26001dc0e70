#pragma once

#include <QFunctionPointer>
#include <QString>

namespace vumo::platform {

// Code kept out of the launch lives in modules under lib/vumonotch/ beside the application's bin/.
// Finds the module file `fileName` there, else at `buildPath` (where this build wrote it, for test
// programs elsewhere in the build tree), loads it for good and resolves its exported function
// `entry`. Null when no candidate loads or exports it; `failure` then says why. Any thread.
QFunctionPointer resolveModuleEntry(const QString& fileName, const QString& buildPath, const char* entry,
                                    QString* failure);

} // namespace vumo::platform
