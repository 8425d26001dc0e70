#pragma once

#include "VumoServices/clipboard/Clip.h"

#include <QString>

namespace vumo::app {

// How the clipboard widget shows one clip in its row.
struct ClipLook {
    QString symbol;
    // Always a single line, whatever the clip holds.
    QString text;
    // The whole text for a link or a file; a text clip's help is its row text.
    QString help;

    // Control characters and line or paragraph separators count as spaces, so no copied text can
    // break the row's line.
    static ClipLook of(const services::Clip& clip);

    friend bool operator==(const ClipLook&, const ClipLook&) = default;
};

} // namespace vumo::app
