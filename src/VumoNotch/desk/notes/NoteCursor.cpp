/*
 * Works out an offset in UTF-16 units by comparing the two texts alone.
 */
#include "VumoNotch/desk/notes/NoteCursor.h"

#include <algorithm>

namespace vumo::app {

int noteCursorAfterArrival(const QString& before, const QString& after, int offset) {
    const int was = std::clamp(offset, 0, static_cast<int>(before.size()));
    int moved = was;
    if (!after.startsWith(QStringView(before).left(was)) && after.endsWith(QStringView(before).mid(was))) {
        // Keeps the distance to the end: "ab" at 1 becoming "x\nab" gives 4 - (2 - 1) = 3, still
        // before the "b".
        moved = static_cast<int>(after.size() - (before.size() - was));
    }
    const int at = std::clamp(moved, 0, static_cast<int>(after.size()));
    if (at > 0 && at < after.size() && after.at(at - 1).isHighSurrogate() && after.at(at).isLowSurrogate()) {
        return at - 1;
    }
    return at;
}

} // namespace vumo::app
