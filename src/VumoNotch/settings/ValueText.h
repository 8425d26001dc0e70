#pragma once

#include <QString>
#include <QStringView>

namespace vumo::app {

// A slider's reading: the value's whole part (the fraction dropped, towards zero) in decimal digits,
// then `suffix` as given ("12 px", "-20 px", "0 px" for -0.5). Sliders are continuous, so stored
// values may carry fractions that the reading never shows. A value that is not a number reads 0.
QString valueText(double value, QStringView suffix);

// A pill's duration in seconds to the nearest tenth, with no ".0" on whole seconds: "1.5 s", "5 s".
QString secondsText(double seconds);

} // namespace vumo::app
