#pragma once

#include <QLoggingCategory>

namespace vumo::camera {

// The camera helper's warnings ("vumo.helper"), as the other helpers write them.
inline Q_LOGGING_CATEGORY(helperLog, "vumo.helper")

} // namespace vumo::camera
