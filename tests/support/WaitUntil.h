#pragma once

#include <functional>

namespace vumo::test {

// Waits, running the event loop, until `condition` holds or `timeoutMs` passes; returns the condition.
// The limit is generous because real peers answer slowly on a loaded machine; a passing test never
// waits for it.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 15000);

} // namespace vumo::test
