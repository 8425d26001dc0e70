#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// The note's text rules: a character is a user-perceived character (an extended grapheme cluster),
// texts are equal when canonically equivalent, and texts are ordered by their scalar values after
// composition, whatever the platform's own string type would do.
namespace vumo::sync::text {

// Where the characters of `text` start, in UTF-16 offsets, followed by the text's length; an empty
// text gives {0}. Character k is [result[k], result[k + 1]).
std::vector<qsizetype> graphemeBoundaries(QStringView text);

// The characters of `text` in order; joined they give the text back.
QStringList graphemeClusters(const QString& text);

bool canonicallyEqual(QStringView a, QStringView b);

// Lexicographic order of the Unicode scalar values of both texts after NFC.
bool nfcLess(QStringView a, QStringView b);

// `text` without leading and trailing Unicode white space and line breaks (U+0085, U+2028,
// U+3000, no-break spaces, … as well as the ASCII ones).
QString trimmed(const QString& text);

} // namespace vumo::sync::text
