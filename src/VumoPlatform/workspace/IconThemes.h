#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace vumo::platform {

// Icons from the installed icon themes, looked up the same way for file types and applications. Each
// name is tried in the desktop's theme (and the themes it inherits), then Adwaita, then hicolor, in
// ~/.icons and the XDG data folders' icon folders; only when no name is found there is each name's
// symbolic form tried the same way, and last a loose picture in the data folders' pixmaps. Symbolic
// icons come out white, for the dark surfaces they are shown on. Every answer is at most
// `edgePixels` square.
//
// Main thread only (Qt's icon rendering is not thread-safe).

// The first of `names` found; null when none is, or for a size that is not positive.
QImage themeIcon(const QStringList& names, int edgePixels);

// The picture for a MIME type, `edgePixels` square: the type's own icon, its generic one, then the
// plain folder or document icon; a name the MIME database does not know is looked up by itself only.
// When the themes have nothing, a drawn plain document. Never null.
QImage typeIcon(const QString& mimeTypeName, int edgePixels);

} // namespace vumo::platform
