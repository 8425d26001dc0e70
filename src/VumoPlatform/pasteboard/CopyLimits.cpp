#include "VumoPlatform/pasteboard/CopyLimits.h"

#include <algorithm>

namespace vumo::platform::copylimits {

QString utf8TextWithin(QByteArrayView utf8, qsizetype maxBytes) {
    if (utf8.size() <= maxBytes) {
        return QString::fromUtf8(utf8);
    }
    qsizetype cut = std::max<qsizetype>(maxBytes, 0);
    // Back to the first byte of the character the cut falls in: continuation bytes are 10xxxxxx.
    while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return QString::fromUtf8(utf8.first(cut));
}

QSize keptImageSize(QSize size, QSize bound) {
    if (bound.isEmpty() || (size.width() <= bound.width() && size.height() <= bound.height())) {
        return size;
    }
    QSize kept = size.scaled(bound, Qt::KeepAspectRatio);
    return kept.expandedTo(QSize(1, 1));
}

} // namespace vumo::platform::copylimits
