#pragma once

#include <QByteArrayView>
#include <QSize>
#include <QString>

// The bounds a clipboard reader keeps a copy within, shared by every reader so they cut alike.
namespace vumo::platform::copylimits {

// The text of UTF-8 bytes, cut to at most `maxBytes` bytes so that it ends on a whole character.
QString utf8TextWithin(QByteArrayView utf8, qsizetype maxBytes);

// The size a picture of `size` is kept at: its own when it fits `bound` (or `bound` is empty), else
// scaled down to fit it, keeping its proportions and at least one pixel each way.
QSize keptImageSize(QSize size, QSize bound);

} // namespace vumo::platform::copylimits
