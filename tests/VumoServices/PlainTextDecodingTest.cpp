/*
 * Feeds byte strings to decodePlainText and compares the text that comes back. A byte order mark
 * decides first, then valid UTF-8, and Windows-1252 takes whatever is left.
 */
#include "VumoServices/pipelines/PlainTextDecoding.h"

#include <gtest/gtest.h>

using namespace vumo;

namespace {

// The UTF-32LE mark FF FE 00 00 begins with the UTF-16LE mark, so the longer one must be tried
// first. Damage is treated by case: after a mark a cut-off character becomes U+FFFD, but without
// one a broken tail such as "abc" plus C3 makes the whole input Windows-1252.
TEST(PlainTextDecoding, ByTheMarkElseAsUtf8ElseAsWindows1252) {
    const struct {
        const char* name;
        // Rows with zero bytes pass an explicit length, since the array would otherwise end at the
        // first zero. Split literals keep letters such as "caf" from being read as part of the hex
        // escape before them.
        QByteArray bytes;
        QString text;
    } rows[] = {
        {"UTF-8 with a mark",
         QByteArray("\xEF\xBB\xBF"
                    "caf\xC3\xA9"),
         QStringLiteral("café")},
        {"UTF-16LE",
         QByteArray("\xFF\xFE"
                    "h\0\xE9\0",
                    6),
         QStringLiteral("hé")},
        {"UTF-16BE", QByteArray("\xFE\xFF\0h\0\xE9", 6), QStringLiteral("hé")},
        {"UTF-16LE beyond the first plane", QByteArray("\xFF\xFE\x3D\xD8\x00\xDE", 6), QStringLiteral("😀")},
        {"UTF-32LE, not UTF-16LE with a null", QByteArray("\xFF\xFE\0\0h\0\0\0", 8), QStringLiteral("h")},
        {"UTF-32BE", QByteArray("\0\0\xFE\xFF\0\x01\xF6\x00", 8), QStringLiteral("😀")},
        {"a mark alone", QByteArray("\xEF\xBB\xBF"), QString()},
        {"UTF-16 cut off in a character",
         QByteArray("\xFF\xFE"
                    "a\0b",
                    5),
         QStringLiteral("a\uFFFD")},
        {"valid UTF-8",
         QByteArray("Gr\xC3\xBC\xC3\x9F"
                    "e \xE2\x80\x9Cok\xE2\x80\x9D"),
         QStringLiteral("Grüße “ok”")},
        {"plain ASCII", QByteArray("plain\r\ntext"), QStringLiteral("plain\r\ntext")},
        {"Windows-1252 quotes and accents", QByteArray("\x93quoted\x94 caf\xE9"),
         QStringLiteral("“quoted” café")},
        {"Windows-1252 euro and dash", QByteArray("5 \x80 \x96 6"), QStringLiteral("5 € – 6")},
        {"UTF-8 cut off at the end", QByteArray("abc\xC3"), QStringLiteral("abcÃ")},
        {"empty", QByteArray(), QString()},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(services::decodePlainText(row.bytes), row.text) << row.name;
    }
}

} // namespace
