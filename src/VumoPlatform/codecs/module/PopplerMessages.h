#pragma once

namespace vumo::platform {

// Sends poppler's own messages ("May not be a PDF file", …) to the platform's logging category
// instead of standard error. Poppler keeps one handler for the whole process: every user of poppler
// calls this first; only the first call does anything. Any thread.
void routePopplerMessages();

} // namespace vumo::platform
