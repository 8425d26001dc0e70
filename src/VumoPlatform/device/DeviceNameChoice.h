#pragma once

#include <QString>

namespace vumo::platform {

// The name the user gave the computer, else its host name, else "This computer"; a name of blanks is none.
QString chooseDeviceName(const QString& prettyHostname, const QString& hostName);

} // namespace vumo::platform
