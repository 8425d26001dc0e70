#pragma once

namespace vumo::platform {

// The PDF writers draw at this resolution, so one unit of the painter is one point of the page.
inline constexpr int pointsPerInch = 72;

} // namespace vumo::platform
