#include "VumoPlatform/pasteboard/UriList.h"

#include "VumoPlatform/files/FileNames.h"

#include <QByteArray>
#include <QList>
#include <QUrl>

namespace vumo::platform::urilist {

namespace {

// The entries of a list, each without its end and the blanks around it. A NUL ends an entry as a line
// break does: a list may end in one with no line break before it.
QList<QByteArray> entries(QByteArrayView list, bool whole) {
    QList<QByteArray> lines;
    QByteArray line;
    bool ended = true;
    for (const char byte : list) {
        if (byte == '\n' || byte == '\0') {
            lines.append(line.trimmed());
            line.clear();
            ended = true;
        } else {
            line.append(byte);
            ended = false;
        }
    }
    // A list cut short ends in an entry that may be cut too.
    if (!ended && whole) {
        lines.append(line.trimmed());
    }
    return lines;
}

QList<QUrl> urlsAmong(const QList<QByteArray>& lines, qsizetype first) {
    QList<QUrl> urls;
    for (qsizetype i = first; i < lines.size(); ++i) {
        const QByteArray& entry = lines[i];
        if (entry.isEmpty() || entry.startsWith('#')) {
            continue;
        }
        if (const QUrl url = QUrl::fromEncoded(entry); url.isValid()) {
            urls.append(url);
        }
    }
    return urls;
}

QStringList filesAmong(const QList<QByteArray>& lines, qsizetype first) {
    QStringList paths;
    for (const QUrl& url : urlsAmong(lines, first)) {
        if (url.isLocalFile()) {
            paths.append(localFilePath(url));
        }
    }
    return paths;
}

} // namespace

QList<QUrl> urls(QByteArrayView list, bool whole) {
    return urlsAmong(entries(list, whole), 0);
}

QStringList localFiles(QByteArrayView list, bool whole) {
    return filesAmong(entries(list, whole), 0);
}

QStringList copiedFiles(QByteArrayView copied, bool whole) {
    const QList<QByteArray> lines = entries(copied, whole);
    const bool action = !lines.isEmpty() && (lines.front() == "copy" || lines.front() == "cut");
    return filesAmong(lines, action ? 1 : 0);
}

} // namespace vumo::platform::urilist
