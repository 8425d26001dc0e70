#pragma once

#include <QImage>

namespace vumo::app {

// A camera picture as the mirror draws it: the centre square of `frame` (the longer side cropped
// evenly), scaled to `edge` × `edge` pixels and flipped left to right, so the user sees themselves
// as in a mirror. Null for a null frame or an edge below 1.
QImage mirrorPicture(const QImage& frame, int edge);

} // namespace vumo::app
