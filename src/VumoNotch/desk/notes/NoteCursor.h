#pragma once

#include <QString>

namespace vumo::app {

// Where the insertion point goes when the note's text is replaced under it (a merge arriving while
// the user types): the same offset, kept within the new text and never between the two halves of a
// character outside the Basic Multilingual Plane.
int noteCursorAfterArrival(const QString& text, int offset);

} // namespace vumo::app
