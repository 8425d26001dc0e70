#include <cstdlib>

namespace {

// Set before anything in the process asks GIO, which reads both once: the test schema joins the
// installed ones, and settings live in memory, so tests neither read nor change the user's settings.
[[maybe_unused]] const bool environmentSet = [] {
    setenv("GSETTINGS_SCHEMA_DIR", VUMO_TEST_SCHEMA_DIR, 1);
    setenv("GSETTINGS_BACKEND", "memory", 1);
    return true;
}();

} // namespace
