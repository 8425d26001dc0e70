#pragma once

#include <QString>

namespace vumo::app {

// Where the insertion point at `offset` in `before` goes when `after` replaces that text (another
// computer's lines merged in at a pause in typing): with the text in front of it when that stayed,
// else with the text behind it, else at the same offset; always within the new text and never
// between the two halves of a character outside the Basic Multilingual Plane.
int noteCursorAfterArrival(const QString& before, const QString& after, int offset);

} // namespace vumo::app
