#pragma once

#include <QByteArrayView>
#include <QList>
#include <QStringList>
#include <QUrl>

// The lists of files that file managers put on the clipboard, read as each of them writes them.
namespace vumo::platform::urilist {

// The URLs a text/uri-list names, in order, read by their bytes; its entries end as localFiles() says.
QList<QUrl> urls(QByteArrayView list, bool whole = true);

// The local files a text/uri-list names, in order, as paths of the system's bytes (a name that is not
// UTF-8 still names its file). Entries end in CRLF, as the format has it, or in a lone LF or a NUL, as
// some file managers write them; comments, blank entries and other URLs are left out. When `whole` is
// false the list was cut short, and its last entry, which may be cut too, is left out as well.
QStringList localFiles(QByteArrayView list, bool whole = true);

// The local files of an x-special/gnome-copied-files copy: "copy" or "cut" on its first line, then one
// URL a line, read as localFiles() reads them.
QStringList copiedFiles(QByteArrayView copied, bool whole = true);

} // namespace vumo::platform::urilist
