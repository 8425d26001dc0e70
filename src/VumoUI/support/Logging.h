#pragma once

#include <QLoggingCategory>

namespace vumo::ui {

// The design kit's warnings go to this category ("vumo.ui"), so they can be told apart and switched off
// (QT_LOGGING_RULES="vumo.ui.warning=false"); the diagnostics log holds only trace lines.
inline Q_LOGGING_CATEGORY(uiLog, "vumo.ui")

} // namespace vumo::ui
