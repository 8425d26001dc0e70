#pragma once

#include <QString>

namespace vumo::platform {

// A number for a URL query: always with a decimal point, whatever the user's locale, and with no
// more than `decimals` places ("52.52", "-0.1276").
QString queryNumber(double value, int decimals);

} // namespace vumo::platform
