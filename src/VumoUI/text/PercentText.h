#pragma once

#include <string>

namespace vumo::ui {

// A fraction as a whole percentage with a "%" sign: fraction × 100 to the nearest whole number,
// halves away from zero, taken on the decimal value the double stands for, so 0.285 is "29%"
// although 0.285 × 100 is just below 28.5 in binary. A level stored a hair below what was set (a
// PulseAudio volume of 0.69999…) reads as set, "70%"; 0.567 is "57%" and 0.999 is "100%". Not a
// number is "0%"; infinities and values beyond the signed 64-bit range are held at the ends of
// that range.
std::string percentText(double fraction);

} // namespace vumo::ui
