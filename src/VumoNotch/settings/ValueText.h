#pragma once

#include <QString>
#include <QStringView>

namespace vumo::app {

// A slider's reading: the value's whole part (the fraction dropped, towards zero) in decimal digits,
// then `suffix` as given ("12 px", "-20 px", "0 px" for -0.5). Sliders are continuous, so stored
// values may carry fractions that the reading never shows. A value that is not a number reads 0.
QString valueText(double value, QStringView suffix);

} // namespace vumo::app
