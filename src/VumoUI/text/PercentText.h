#pragma once

#include <string>

namespace vumo::ui {

// A fraction as a whole percentage with a "%" sign: fraction × 100 cut toward zero, taken on the
// decimal value the double stands for, so 0.29 is "29%" although 0.29 × 100 is just below 29 in
// binary, while 0.567 is "56%" and 0.999 is "99%". Not a number is "0%"; infinities and values
// beyond the signed 64-bit range are held at the ends of that range.
std::string percentText(double fraction);

} // namespace vumo::ui
