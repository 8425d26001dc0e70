#pragma once

#include <QLoggingCategory>

namespace vumo::platform {

// The platform backends's warnings go to this category ("vumo.platform"), so they can be told apart and
// switched off (QT_LOGGING_RULES="vumo.platform.warning=false"); the diagnostics log holds only trace lines.
inline Q_LOGGING_CATEGORY(platformLog, "vumo.platform")

} // namespace vumo::platform
