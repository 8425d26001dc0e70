#pragma once

#include <QByteArray>
#include <QString>

namespace vumo::services {

// The text of a plain-text file's bytes: by its byte order mark (UTF-8, UTF-16 or UTF-32 of either
// order), else as UTF-8 when the bytes are valid UTF-8, else as Windows-1252, the usual encoding of
// older files that are neither. The mark itself is not part of the text.
QString decodePlainText(const QByteArray& bytes);

} // namespace vumo::services
