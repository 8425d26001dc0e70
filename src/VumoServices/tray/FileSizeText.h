#pragma once

#include <QString>

#include <cstdint>

namespace vumo::services {

// A file size as the desktop's file managers write it, in decimal units: "Zero KB", "1 byte",
// "N bytes" below 1000, whole KB, MB with one decimal, GB and above with two, trailing zeros dropped.
// A size that is not positive reads as zero.
QString fileSizeText(std::int64_t bytes);

} // namespace vumo::services
