#include "VumoPlatform/files/FileNames.h"

#include <gtest/gtest.h>

using namespace vumo::platform;

// Names are the system's bytes: whatever they hold comes back byte for byte, and only what is shown
// turns bytes that are not UTF-8 into U+FFFD.
TEST(FileNames, KeepTheSystemsBytesAndShowThemAsTextOnOneLine) {
    const struct {
        const char* what;
        QByteArray bytes;
        QString shown;
    } rows[] = {
        {"plain", "/home/a/notes.txt", QStringLiteral("/home/a/notes.txt")},
        {"UTF-8", "/home/a/caf\xc3\xa9 \xf0\x9f\x93\xb7.jpg",
         QStringLiteral("/home/a/caf\u00e9 \U0001F4F7.jpg")},
        {"Latin-1", "/home/a/caf\xe9.jpg", QStringLiteral("/home/a/caf\uFFFD.jpg")},
        {"a sequence cut short", "/a\xe2\x82", QStringLiteral("/a\uFFFD\uFFFD")},
        {"an encoded surrogate", "/\xed\xb3\xa9", QStringLiteral("/\uFFFD\uFFFD\uFFFD")},
        {"an overlong slash", "/\xc0\xaf", QStringLiteral("/\uFFFD\uFFFD")},
        {"line breaks", "/two\nlines\r\tend", QStringLiteral("/two lines  end")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const QString path = decodeFileName(row.bytes);
        EXPECT_EQ(encodeFileName(path), row.bytes);
        EXPECT_EQ(shownFileName(path), row.shown);
        const QUrl url = fileURL(path);
        EXPECT_TRUE(url.isValid());
        EXPECT_EQ(encodeFileName(localFilePath(url)), row.bytes) << url.toEncoded().toStdString();
    }
    // What a file manager puts on the clipboard, and text that was never a file's name.
    EXPECT_EQ(encodeFileName(localFilePath(QUrl::fromEncoded("file:///tmp/caf%E9.jpg"))), "/tmp/caf\xe9.jpg");
    EXPECT_EQ(localFilePath(QUrl(QStringLiteral("https://example.org/a"))), QString());
    EXPECT_EQ(encodeFileName(QStringLiteral("caf\u00e9")), "caf\xc3\xa9");
}
