#pragma once

#include "VumoSync/repository/Snapshots.h"

#include <QString>

#include <optional>
#include <vector>

namespace vumo::app {

// The to-do widget's rules: the order it lists to-dos in, its counter and what an edit renames to.
struct TodoRules {
    // Open before done, then favourites first, then newest first; to-dos equal on all three keep
    // their order in `todos`.
    static std::vector<sync::TodoSnapshot> ordered(std::vector<sync::TodoSnapshot> todos);
    // How many to-dos are still open.
    static int remaining(const std::vector<sync::TodoSnapshot>& todos);
    // "1 left", "3 left"; empty when nothing is left, which shows no counter.
    static QString counterText(int remaining);
    // What an edit renames its to-do to: the draft on one line (every line break, whether LF, CR or
    // CRLF, becomes one space), trimmed. None when that is blank or still `titleAtBegin`, the title
    // the edit started from: an edit left as it was never renames back a to-do renamed elsewhere
    // meanwhile.
    static std::optional<QString> renameTo(const QString& draft, const QString& titleAtBegin);
    // A to-do's title is one line: every line break (a CRLF as one) becomes a space.
    static QString oneLine(QString text);
};

} // namespace vumo::app
