#pragma once

#include <QString>

namespace vumo::platform {

// The application's own data folder named `container` under the user's data folder
// ($XDG_DATA_HOME, by default ~/.local/share). Not created here.
QString applicationSupportFolder(const QString& container);

} // namespace vumo::platform
