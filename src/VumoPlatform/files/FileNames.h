#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace vumo::platform {

// A name that stays one entry inside whatever folder it is joined to: not empty, no "/" or NUL, not
// "." or "..", and no longer than a file system takes (255 bytes of UTF-8).
bool isPlainFileName(const QString& name);

// Whether anything is at `path`: a file, a folder, or a link, even one whose target is gone.
bool entryExists(const QString& path);

// `folder`/`stem``suffix`, or, while that is taken, `stem`-1`suffix`, `stem`-2`suffix`, … The suffix
// carries its own dot. Nothing is created or reserved.
QString freeNumberedPath(const QString& folder, const QString& stem, const QString& suffix);

// A path as the system's bytes, held in a QString: valid UTF-8 as its text, and each byte outside it
// as the lone surrogate U+DC80 + byte, which no text holds. Names from old archives (Latin-1 "café")
// go back to the same bytes; QFile::decodeName would make them U+FFFD for good, and no call could
// open the file again.
QString decodeFileName(const QByteArray& bytes);
// The bytes of a path from decodeFileName(), or of any text, for the system's calls.
QByteArray encodeFileName(const QString& path);
// The local path a file URL names, its escapes decoded to bytes (QUrl::toLocalFile decodes them as
// UTF-8 only); empty for any other URL.
QString localFilePath(const QUrl& url);
// The file URL of a path from decodeFileName(), escaping its bytes.
QUrl fileURL(const QString& path);
// A name as text, each byte that is not UTF-8 as U+FFFD: for a new file's name, and for messages.
QString textFileName(const QString& name);
// A name to show on one line: as textFileName(), with line breaks and tabs as spaces.
QString shownFileName(const QString& name);

} // namespace vumo::platform
