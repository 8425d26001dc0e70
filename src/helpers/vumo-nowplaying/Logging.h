#pragma once

#include <QLoggingCategory>

namespace vumo::nowplaying {

// The helper's warnings go to this category ("vumo.helper"), so they can be told apart from the
// application's and switched off (QT_LOGGING_RULES="vumo.helper.warning=false").
inline Q_LOGGING_CATEGORY(helperLog, "vumo.helper")

} // namespace vumo::nowplaying
