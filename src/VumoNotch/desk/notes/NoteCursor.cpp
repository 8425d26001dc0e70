#include "VumoNotch/desk/notes/NoteCursor.h"

#include <algorithm>

namespace vumo::app {

int noteCursorAfterArrival(const QString& text, int offset) {
    const int at = std::clamp(offset, 0, static_cast<int>(text.size()));
    if (at > 0 && at < text.size() && text.at(at - 1).isHighSurrogate() && text.at(at).isLowSurrogate()) {
        return at - 1;
    }
    return at;
}

} // namespace vumo::app
