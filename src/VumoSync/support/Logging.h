#pragma once

#include <QLoggingCategory>

namespace vumo::sync {

// The synced records' warnings go to this category ("vumo.sync"), so they can be told apart and
// switched off (QT_LOGGING_RULES="vumo.sync.warning=false"); the diagnostics log holds only trace lines.
inline Q_LOGGING_CATEGORY(syncLog, "vumo.sync")

} // namespace vumo::sync
