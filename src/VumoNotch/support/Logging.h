#pragma once

#include <QLoggingCategory>

namespace vumo::app {

// The application's warnings go to this category ("vumo.notch"), so they can be told apart and switched off
// (QT_LOGGING_RULES="vumo.notch.warning=false"); the diagnostics log holds only trace lines.
inline Q_LOGGING_CATEGORY(notchLog, "vumo.notch")

} // namespace vumo::app
