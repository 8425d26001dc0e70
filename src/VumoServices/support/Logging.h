#pragma once

#include <QLoggingCategory>

namespace vumo::services {

// The services's warnings go to this category ("vumo.services"), so they can be told apart and switched off
// (QT_LOGGING_RULES="vumo.services.warning=false"); the diagnostics log holds only trace lines.
inline Q_LOGGING_CATEGORY(servicesLog, "vumo.services")

} // namespace vumo::services
