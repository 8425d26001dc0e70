/*
 * Tells a lock from an unlock for IdleService's lock handler.
 */
#pragma once

namespace vumo::services {

enum class ScreenLockEvent { locked, unlocked };

} // namespace vumo::services
