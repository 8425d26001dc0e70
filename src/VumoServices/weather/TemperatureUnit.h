#pragma once

namespace vumo::services {

// The unit temperatures are shown in.
enum class TemperatureUnit { celsius, fahrenheit };

} // namespace vumo::services
