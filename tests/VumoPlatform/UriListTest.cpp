/*
 * Checks how pasteboard lists of file URIs become local paths. localFiles takes a plain list and a
 * flag telling whether it arrived whole; copiedFiles takes the form with an action line, copy or
 * cut, at its head. Both tests run tables of byte strings and compare the resulting paths in
 * order.
 */
#include "VumoPlatform/pasteboard/UriList.h"

#include "VumoPlatform/files/FileNames.h"

#include <gtest/gtest.h>

using namespace vumo::platform;

namespace urilisttest {

// Expected names go through decodeFileName as raw bytes, so that a name that is not UTF-8, such as
// lat followed by byte E9, can stand in a table too.
QStringList paths(std::initializer_list<const char*> bytes) {
    QStringList result;
    for (const char* path : bytes) {
        result.append(decodeFileName(QByteArray(path)));
    }
    return result;
}

} // namespace urilisttest

TEST(UriList, ListsAreReadAsTheFileManagersWriteThem) {
    using urilisttest::paths;
    const struct {
        const char* what;
        QByteArray list;
        bool whole;
        QStringList expected;
    } rows[] = {
        {"CRLF ends", "file:///a/one.txt\r\nfile:///a/two.txt\r\n", true,
         paths({"/a/one.txt", "/a/two.txt"})},
        {"LF ends", "file:///a/one.txt\nfile:///a/two.txt\n", true, paths({"/a/one.txt", "/a/two.txt"})},
        {"no end", "file:///a/one.txt", true, paths({"/a/one.txt"})},
        {"a NUL after the last, CRLF between (pcmanfm)",
         QByteArray("file:///a/one.txt\r\nfile:///a/two.txt") + '\0', true,
         paths({"/a/one.txt", "/a/two.txt"})},
        {"a lone NUL end", QByteArray("file:///a/one.txt") + '\0', true, paths({"/a/one.txt"})},
        {"comments and blanks", "# copied\r\n\r\n  file:///a/one.txt  \r\n#file:///a/no.txt\r\n", true,
         paths({"/a/one.txt"})},
        {"web addresses and other schemes", "https://example.org/x.pdf\r\nfile:///a/one.txt\r\nsmb://h/s\r\n",
         true, paths({"/a/one.txt"})},
        {"escapes of UTF-8", "file:///a/%C3%89t%C3%A9%20tab.txt\r\n", true,
         paths({"/a/\xC3\x89t\xC3\xA9 tab.txt"})},
        {"escapes of a name that is not UTF-8", "file:///a/lat%E9.bin\r\n", true, paths({"/a/lat\xE9.bin"})},
        {"cut short: the unended last entry goes", "file:///a/one.txt\r\nfile:///a/tw", false,
         paths({"/a/one.txt"})},
        {"cut short after an end", "file:///a/one.txt\r\n", false, paths({"/a/one.txt"})},
        {"nothing", "", true, {}},
        {"only NULs", QByteArray(3, '\0'), true, {}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(urilist::localFiles(row.list, row.whole), row.expected) << row.what;
    }
}

TEST(UriList, CopiedFilesSkipTheirActionLine) {
    using urilisttest::paths;
    const struct {
        const char* what;
        QByteArray copied;
        QStringList expected;
    } rows[] = {
        {"copy", "copy\nfile:///a/one.txt\nfile:///a/lat%E9.bin", paths({"/a/one.txt", "/a/lat\xE9.bin"})},
        {"cut, ending in a NUL (pcmanfm)", QByteArray("cut\nfile:///a/one.txt") + '\0',
         paths({"/a/one.txt"})},
        {"CRLF ends", "copy\r\nfile:///a/one.txt\r\n", paths({"/a/one.txt"})},
        {"no action line", "file:///a/one.txt\n", paths({"/a/one.txt"})},
        {"an action and nothing else", "copy", {}},
    };
    // The first line is skipped only if it is an action: a list that starts with a URI keeps its
    // first file.
    for (const auto& row : rows) {
        EXPECT_EQ(urilist::copiedFiles(row.copied), row.expected) << row.what;
    }
}
