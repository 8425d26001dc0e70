#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace vumo::sync {

// Merges this device's note text with another device's. With a base (a text both derive from), the
// merge goes line by line: a line changed or added on one side only takes that side's version, lines
// added on both sides are all kept, and only where both sides changed the same lines do both versions
// stand one after the other with `separator` between them. Without a base, a text that extends the
// other wins, else both are kept from the first line in which they differ, with `separator` between
// them. Either way nothing typed on either side is lost, and both devices get the same result.
// Characters, equality and order follow the rules of text/UnicodeText.h. Pure; safe on any thread.
class NoteMerge {
public:
    // Inline so that it is set up before any other file's statics that copy it.
    static inline const QString separator = QStringLiteral("\n\n--- conflicted copy ---\n\n");

    QString merge(const std::optional<QString>& base, const QString& local, const QString& remote) const;

    // The characters both texts start with, cut back to just after the last line feed among them
    // (a CR LF pair is one character and not a line feed) when there is one.
    QString commonPrefix(const QString& a, const QString& b) const;

    bool wouldConflict(const std::optional<QString>& base, const QString& local, const QString& remote) const;

    // Of the texts this device had, the one `remote` most likely grew from: the one fewest lines away
    // from it, a line `remote` lacks counting twice (the safe error is to keep a removed line, not to
    // drop one the other side never saw); of equals the one of fewest lines, then the last (the list
    // going oldest first). None when none is empty or shares a line that is not blank with `remote`.
    std::optional<QString> likelyBase(const std::vector<QString>& candidates, const QString& remote) const;
};

} // namespace vumo::sync
