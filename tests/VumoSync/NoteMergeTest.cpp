/*
 * Pins down how two versions of a note become one. Without a base, the shared start is kept once
 * and the differing tails follow it around a separator, unless one text extends the other. With a
 * base, changes are taken line by line, and the separator remains for lines that both sides
 * changed in ways that do not extend each other. Literal rows go through a merger and exact
 * strings are compared; the helpers that pick a base and find the shared start are then checked
 * alone.
 */
#include "VumoSync/text/NoteMerge.h"

#include <gtest/gtest.h>

namespace vumo::sync {
namespace {

const QString sep = NoteMerge::separator;

struct MergeRow {
    const char* name;
    // Empty braces in a row mean that no base is known, which differs from a base that is the
    // empty text.
    std::optional<QString> base;
    QString local;
    QString remote;
    QString expected;
};

TEST(NoteMergeTest, MergeKeepsEitherExtensionOrBothVersions) {
    // In the row that piles up separators, the shared start runs through the old separator,
    // leaving the tails "b more" and "c"; the old one therefore appears once and a new one goes
    // before "c".
    const QString piled = QStringLiteral("a") + sep + QStringLiteral("b");
    // Without a base the shared start is cut back to its last line feed: "x\nhello world" and
    // "x\nhello there" share "x\n", so both lines stay whole. "abc" and "abd" have no line feed to
    // cut to, so only "d" follows the separator. Tails are ordered by scalar value: U+FF5E comes
    // before U+1F600, though comparing UTF-16 units would put the surrogate 0xD83D first.
    const MergeRow rows[] = {
        {"remote extends local",
         {},
         QStringLiteral("abc"),
         QStringLiteral("abcdef"),
         QStringLiteral("abcdef")},
        {"local extends remote",
         {},
         QStringLiteral("abcdef"),
         QStringLiteral("abc"),
         QStringLiteral("abcdef")},
        {"empty local", {}, QString(), QStringLiteral("x"), QStringLiteral("x")},
        {"empty remote", {}, QStringLiteral("x"), QString(), QStringLiteral("x")},
        {"both empty", {}, QString(), QString(), QString()},
        {"differing lines keep the common line once",
         {},
         QStringLiteral("a\nb"),
         QStringLiteral("a\nc"),
         QStringLiteral("a\nb") + sep + QStringLiteral("c")},
        {"differing first line keeps its start in front",
         {},
         QStringLiteral("abc"),
         QStringLiteral("abd"),
         QStringLiteral("abc\n\n--- conflicted copy ---\n\nd")},
        {"common start of a line is cut back to the line",
         {},
         QStringLiteral("x\nhello world"),
         QStringLiteral("x\nhello there"),
         QStringLiteral("x\nhello there") + sep + QStringLiteral("hello world")},
        {"order follows the texts, not the devices",
         {},
         QStringLiteral("x\nhello there"),
         QStringLiteral("x\nhello world"),
         QStringLiteral("x\nhello there") + sep + QStringLiteral("hello world")},
        {"tails ordered by scalar value",
         {},
         QStringLiteral("x\n\U0001F600"),
         QStringLiteral("x\n\uFF5E"),
         QStringLiteral("x\n\uFF5E") + sep + QStringLiteral("\U0001F600")},
        {"local unchanged from base takes remote", QStringLiteral("abc"), QStringLiteral("abc"),
         QStringLiteral("xyz"), QStringLiteral("xyz")},
        {"remote unchanged from base keeps local", QStringLiteral("abc"), QStringLiteral("xyz"),
         QStringLiteral("abc"), QStringLiteral("xyz")},
        {"base compared canonically", QStringLiteral("cafe\u0301"), QStringLiteral("caf\u00E9"),
         QStringLiteral("tea"), QStringLiteral("tea")},
        {"unrelated base still conflicts, with both lines whole", QStringLiteral("q"), QStringLiteral("abc"),
         QStringLiteral("abd"), QStringLiteral("abc") + sep + QStringLiteral("abd")},
        {"separators pile up",
         {},
         piled + QStringLiteral(" more"),
         QStringLiteral("a") + sep + QStringLiteral("c"),
         piled + QStringLiteral(" more") + sep + QStringLiteral("c")},
        {"a merged text that is extended wins whole", {}, QStringLiteral("a"), piled, piled},
        {"CR LF is not a line feed",
         {},
         QStringLiteral("x\r\nhello world"),
         QStringLiteral("x\r\nhello there"),
         QStringLiteral("x\r\nhello there") + sep + QStringLiteral("world")},
        {"cut after the last real line feed",
         {},
         QStringLiteral("a\nb\r\nc d"),
         QStringLiteral("a\nb\r\nc e"),
         QStringLiteral("a\nb\r\nc d") + sep + QStringLiteral("b\r\nc e")},
        {"a joiner sequence is one character",
         {},
         QStringLiteral("Team \U0001F469"),
         QStringLiteral("Team \U0001F469\u200D\U0001F4BB"),
         QStringLiteral("Team \U0001F469") + sep + QStringLiteral("\U0001F469\u200D\U0001F4BB")},
        {"a combining accent is never split off",
         {},
         QStringLiteral("cafe"),
         QStringLiteral("cafe\u0301s"),
         QStringLiteral("cafe") + sep + QStringLiteral("e\u0301s")},
        {"canonically equal texts are equal",
         {},
         QStringLiteral("caf\u00E9"),
         QStringLiteral("cafe\u0301"),
         QStringLiteral("caf\u00E9")},
        {"canonically equal start extends",
         {},
         QStringLiteral("caf\u00E9"),
         QStringLiteral("cafe\u0301 au lait"),
         QStringLiteral("cafe\u0301 au lait")},
        {"common prefix taken from local",
         {},
         QStringLiteral("re\u0301sume\u0301\nA"),
         QStringLiteral("r\u00E9sum\u00E9\nB"),
         QStringLiteral("re\u0301sume\u0301\nA") + sep + QStringLiteral("B")},
    };
    const NoteMerge merger;
    for (const MergeRow& row : rows) {
        const QString merged = merger.merge(row.base, row.local, row.remote);
        // QString compares code units, so a row also fixes which spelling survives: of two
        // canonically equal texts, the local one is expected.
        EXPECT_EQ(merged, row.expected) << row.name;
        // Only a merge that produced the separator, or inherited it, reports a conflict.
        EXPECT_EQ(merger.wouldConflict(row.base, row.local, row.remote), merged.contains(sep)) << row.name;
    }
}

// With the text both sides grew from, each side's lines stay; the separator marks only lines both
// sides changed. Both devices merge their texts the other way round and must show the same.
TEST(NoteMergeTest, WithABaseLinesFromBothSidesStayAndOnlyTwiceChangedLinesConflict) {
    // A deletion loses to a rewrite: with "old" removed on one side and turned into "new" on the
    // other, "new" stays without a separator. Two rewrites of a line are kept as whole lines, so
    // "Milk (2 l)" and "Milk and butter" both keep "Milk", and the bracket sorts before the letter
    // a. Lines that were only added are ordered by their text, eggs before milk.
    const MergeRow rows[] = {
        {"both append different lines", QStringLiteral("Shopping"), QStringLiteral("Shopping\nLine from one"),
         QStringLiteral("Shopping\nLine from two"), QStringLiteral("Shopping\nLine from one\nLine from two")},
        {"both append after a final line feed", QStringLiteral("Shopping\n"),
         QStringLiteral("Shopping\nmilk\n"), QStringLiteral("Shopping\neggs\n"),
         QStringLiteral("Shopping\neggs\nmilk\n")},
        {"lines both added are kept once", QStringLiteral("a"), QStringLiteral("a\nb\nc"),
         QStringLiteral("a\nb\nd"), QStringLiteral("a\nb\nc\nd")},
        {"one side changes a line, the other adds one", QStringLiteral("a\nb"), QStringLiteral("A\nb"),
         QStringLiteral("a\nb\nc"), QStringLiteral("A\nb\nc")},
        {"one side removes a line, the other adds one", QStringLiteral("a\nb\nc"), QStringLiteral("a\nc"),
         QStringLiteral("a\nb\nc\nd"), QStringLiteral("a\nc\nd")},
        {"one side empties the note", QStringLiteral("a\nb"), QString(), QStringLiteral("a\nb"), QString()},
        {"a line removed on one side and rewritten on the other is kept rewritten",
         QStringLiteral("x\nold\ny"), QStringLiteral("x\ny"), QStringLiteral("x\nnew\ny"),
         QStringLiteral("x\nnew\ny")},
        {"the same line changed on both: both whole", QStringLiteral("x\nhello\ny"),
         QStringLiteral("x\nhello world\ny"), QStringLiteral("x\nhello there\ny"),
         QStringLiteral("x\nhello there") + sep + QStringLiteral("hello world\ny")},
        {"the same line changed on both, in its first characters", QStringLiteral("Shopping\nMilk\nEggs"),
         QStringLiteral("Shopping\nMilk and butter\nEggs"), QStringLiteral("Shopping\nMilk (2 l)\nEggs"),
         QStringLiteral("Shopping\nMilk (2 l)") + sep + QStringLiteral("Milk and butter\nEggs")},
        {"a line extended further on one side wins", QStringLiteral("x\nbuy"), QStringLiteral("x\nbuy milk"),
         QStringLiteral("x\nbuy milk and eggs\nz"), QStringLiteral("x\nbuy milk and eggs\nz")},
        {"lines compared canonically", QStringLiteral("caf\u00E9"), QStringLiteral("cafe\u0301\nmine"),
         QStringLiteral("caf\u00E9\ntheirs"), QStringLiteral("cafe\u0301\nmine\ntheirs")},
    };
    const NoteMerge merger;
    for (const MergeRow& row : rows) {
        EXPECT_EQ(merger.merge(row.base, row.local, row.remote), row.expected) << row.name;
        // Swapping the sides must not change even the spelling: in the last row the decomposed é
        // wins from either position, although the base and the other side hold the precomposed
        // one.
        EXPECT_EQ(merger.merge(row.base, row.remote, row.local), row.expected) << row.name << " (other side)";
    }
}

TEST(NoteMergeTest, TheLikelyBaseIsTheOwnTextFewestLinesAwayFromTheOther) {
    const NoteMerge merger;
    // Seen from "Shopping\nLine from two", the first text is one added line away, while the second
    // also needs "Line from one" removed, so the first is chosen.
    const std::vector<QString> history{QStringLiteral("Shopping"), QStringLiteral("Shopping\nLine from one")};
    // The other side grew its text from the first; the second was only ever here.
    EXPECT_EQ(merger.likelyBase(history, QStringLiteral("Shopping\nLine from two")),
              QStringLiteral("Shopping"));
    // It saw the second and added to it.
    EXPECT_EQ(merger.likelyBase(history, QStringLiteral("Shopping\nLine from one\nmore")),
              QStringLiteral("Shopping\nLine from one"));
    // A text of its own the other side never saw is no base: its lines would count as removed there.
    EXPECT_EQ(merger.likelyBase({QString(), QStringLiteral("Buy oat milk")}, QStringLiteral("Call the vet")),
              QString());
    // With no texts to choose from there is no base at all, unlike the case above, where the empty
    // text is itself the chosen base.
    EXPECT_EQ(merger.likelyBase({}, QStringLiteral("x")), std::nullopt);
}

// The cut also applies to equal texts: "one\ntwo" against itself gives "one\n", while "same",
// having no line feed, comes back whole, so the result cannot serve as a test for equality.
// Comparison goes by whole characters: CR LF does not match a lone CR, and two flags that begin
// with the same code point share nothing.
TEST(NoteMergeTest, CommonPrefixEndsAfterTheLastLineFeed) {
    const struct {
        QString a;
        QString b;
        QString expected;
    } rows[] = {
        {QStringLiteral("a\nb\nc"), QStringLiteral("a\nb\nd"), QStringLiteral("a\nb\n")},
        {QStringLiteral("a\nbc"), QStringLiteral("a\nbd"), QStringLiteral("a\n")},
        {QStringLiteral("abc"), QStringLiteral("abd"), QStringLiteral("ab")},
        {QStringLiteral("x\r\nab"), QStringLiteral("x\r\nac"), QStringLiteral("x\r\na")},
        {QStringLiteral("x\r\n"), QStringLiteral("x\r"), QStringLiteral("x")},
        {QStringLiteral("same"), QStringLiteral("same"), QStringLiteral("same")},
        {QStringLiteral("one\ntwo"), QStringLiteral("one\ntwo"), QStringLiteral("one\n")},
        {QString(), QStringLiteral("a"), QString()},
        {QStringLiteral("caf\u00E9\nx"), QStringLiteral("cafe\u0301\ny"), QStringLiteral("caf\u00E9\n")},
        {QStringLiteral("\U0001F1EB\U0001F1F7"), QStringLiteral("\U0001F1EB\U0001F1EA"), QString()},
    };
    const NoteMerge merger;
    for (const auto& row : rows)
        EXPECT_EQ(merger.commonPrefix(row.a, row.b), row.expected)
            << row.a.toStdString() << " / " << row.b.toStdString();
}

// A long note of many lines with combined characters: the common lines are kept once.
TEST(NoteMergeTest, ALongNoteKeepsItsCommonLinesOnceAndBothEndings) {
    QString common;
    // size counts UTF-16 units, so the loop stops after the first whole line that reaches 100,000.
    // Each line ends in a line feed, which keeps the shared start from being cut back into the
    // common lines.
    for (int line = 0; common.size() < 100'000; ++line)
        common += QStringLiteral("Line %1 caf\u00E9 \U0001F469\u200D\U0001F4BB\n").arg(line);
    const QString merged =
        NoteMerge().merge(std::nullopt, common + QStringLiteral("mine"), common + QStringLiteral("theirs"));
    EXPECT_EQ(merged, common + QStringLiteral("mine") + sep + QStringLiteral("theirs"));
}

} // namespace
} // namespace vumo::sync
