/*
 * Checks the text functions for grapheme clusters, canonical equality, ordering and trimming. The
 * first two tests run over the test data that Unicode publishes, read from /usr/share/unicode, so
 * those files must be installed. Both build their strings from hexadecimal code points with
 * fromScalars and end by counting their cases. The other two work through small tables written out
 * here.
 */
#include "VumoSync/text/UnicodeText.h"

#include "support/RunTool.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace vumo::sync::text {
namespace {

// Code points above U+FFFF need two UTF-16 units: "1F600" becomes the pair D83D DE00, while "0041"
// stays the single unit 0041.
QString fromScalars(const QStringList& hexScalars) {
    QString text;
    for (const QString& hex : hexScalars) {
        // toUInt yields 0 for text that is no hexadecimal number, so a malformed field turns into
        // U+0000 instead of stopping the test.
        const char32_t scalar = hex.toUInt(nullptr, 16);
        if (QChar::requiresSurrogates(scalar))
            text += QChar(QChar::highSurrogate(scalar)), text += QChar(QChar::lowSurrogate(scalar));
        else
            text += QChar(static_cast<char16_t>(scalar));
    }
    return text;
}

// Each line is a case: code points with ÷ (break) or × (no break) between and around them.
TEST(UnicodeTextTest, graphemeClustersFollowUnicodeBreakRules) {
    QFile file(QStringLiteral("/usr/share/unicode/auxiliary/GraphemeBreakTest.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    int cases = 0;
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        const QString line = QString::fromUtf8(file.readLine()).section(u'#', 0, 0).trimmed();
        if (line.isEmpty())
            continue;
        QString text;
        // Starts with one empty cluster for code points to be added to. A ÷ opens another only if
        // the last has content: ÷ 0020 × 0308 ÷ 0020 ÷ gives [0020 0308], [0020] and an empty one.
        QStringList expected{QString()};
        for (const QString& token : line.split(u' ', Qt::SkipEmptyParts)) {
            if (token == u"÷") {
                if (!expected.last().isEmpty())
                    expected.append(QString());
            } else if (token != u"×") {
                expected.last() += fromScalars({token});
                text += fromScalars({token});
            }
        }
        // The closing ÷ of a line leaves an empty cluster at the end, which is not part of the
        // expected result.
        expected.removeAll(QString());
        EXPECT_EQ(graphemeClusters(text), expected) << "line " << lineNumber << ": " << line.toStdString();
        ++cases;
    }
    // A file that is nearly empty or has another layout could pass the loop with hardly anything
    // checked; the count catches that.
    EXPECT_GT(cases, 500);
}

// Columns c1;c2;c3;c4;c5 with c2 = NFC(c1) = NFC(c3) and c4 = NFKC(c1) = NFC(c5).
TEST(UnicodeTextTest, canonicalEquivalenceMatchesUnicodeNormalization) {
    const QString data = vumo::test::runToolOrFail(
        QStringLiteral("/usr/bin/bzip2"),
        {QStringLiteral("-dc"), QStringLiteral("/usr/share/unicode/NormalizationTest.txt.bz2")});
    int cases = 0;
    for (const QString& rawLine : data.split(u'\n')) {
        const QString line = rawLine.section(u'#', 0, 0).trimmed();
        // Lines starting with @ are headings for the parts of the data, not cases.
        if (line.isEmpty() || line.startsWith(u'@'))
            continue;
        const QStringList columns = line.split(u';');
        ASSERT_GE(columns.size(), 5) << rawLine.toStdString();
        // Counts from 0, so c[0] is the column called c1 above.
        QStringList c;
        for (int i = 0; i < 5; ++i)
            c.append(fromScalars(columns[i].split(u' ', Qt::SkipEmptyParts)));
        const std::string where = line.toStdString();
        EXPECT_TRUE(canonicallyEqual(c[0], c[1])) << where;
        EXPECT_TRUE(canonicallyEqual(c[0], c[2])) << where;
        EXPECT_TRUE(canonicallyEqual(c[2], c[1])) << where;
        EXPECT_TRUE(canonicallyEqual(c[3], c[4])) << where;
        // A compatibility mapping alone never makes texts equal.
        EXPECT_EQ(canonicallyEqual(c[0], c[3]), c[1] == c[3]) << where;
        ++cases;
    }
    EXPECT_GT(cases, 15000);
}

TEST(UnicodeTextTest, nfcLessComparesScalarsAfterComposition) {
    struct Row {
        const char* name;
        QString a;
        QString b;
        // Both directions are stated, since a row with false twice says that neither text sorts
        // before the other, as canonically equal texts must.
        bool aLess;
        bool bLess;
    };
    const Row rows[] = {
        // UTF-16 puts the surrogate pair D83D DE00 before FF5E.
        {"BMP after U+E000 before an emoji", QStringLiteral("\uFF5E"), QStringLiteral("\U0001F600"), true,
         false},
        {"private use before supplementary", QStringLiteral("a\uE000"), QStringLiteral("a\U00010000"), true,
         false},
        // NFC turns e + U+0301 into U+00E9, which sorts after f.
        {"composition moves a letter", QStringLiteral("e\u0301"), QStringLiteral("f"), false, true},
        // U+212B ANGSTROM SIGN composes to U+00C5, before U+00C6.
        {"singleton decomposition", QStringLiteral("\u212B"), QStringLiteral("\u00C6"), true, false},
        {"canonically equal texts", QStringLiteral("caf\u00E9"), QStringLiteral("cafe\u0301"), false, false},
        {"proper prefix first", QStringLiteral("ab"), QStringLiteral("abc"), true, false},
        {"empty first", QString(), QStringLiteral("a"), true, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(nfcLess(row.a, row.b), row.aLess) << row.name;
        EXPECT_EQ(nfcLess(row.b, row.a), row.bLess) << row.name;
    }
}

// Trimming works on the two ends only, and a text of nothing but white space ends up empty. Some
// rows have surrogate pairs at their ends, which must not be split.
TEST(UnicodeTextTest, trimmedRemovesEveryUnicodeSpaceAndLineBreak) {
    const struct {
        QString text;
        QString expected;
    } rows[] = {
        {QStringLiteral("\u0085Milk\u2028"), QStringLiteral("Milk")},
        {QStringLiteral("\u00A0\u3000 Buy milk\t\u2029\r\n"), QStringLiteral("Buy milk")},
        {QStringLiteral("\u1680\u2000\u200A\u202F\u205F\u000B\u000C"), QString()},
        // Inner spaces, a joiner and the zero-width space (not white space) stay.
        {QStringLiteral("  \U0001F469\u200D\U0001F4BB  code\u00A0review "),
         QStringLiteral("\U0001F469\u200D\U0001F4BB  code\u00A0review")},
        {QStringLiteral("\u200Bword\u200B"), QStringLiteral("\u200Bword\u200B")},
        {QStringLiteral("\U0001F600"), QStringLiteral("\U0001F600")},
    };
    for (const auto& row : rows)
        EXPECT_EQ(trimmed(row.text), row.expected) << row.text.toStdString();
}

} // namespace
} // namespace vumo::sync::text
