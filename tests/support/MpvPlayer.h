#pragma once

#include "support/RunTool.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace vumo::test {

// The mpv-mpris plugin that makes mpv an MPRIS player; empty when it is not installed.
inline QString mprisPlugin() {
    for (const char* path : {"/usr/lib/mpv-mpris/mpris.so", "/usr/lib/x86_64-linux-gnu/mpv/scripts/mpris.so",
                             "/etc/mpv/scripts/mpris.so"}) {
        if (QFileInfo::exists(path)) {
            return path;
        }
    }
    return {};
}

// What playerctl printed for these arguments, trimmed.
inline QString playerctl(const QStringList& arguments) {
    return runTool(QStringLiteral("/usr/bin/playerctl"), arguments).output.trimmed();
}

} // namespace vumo::test
