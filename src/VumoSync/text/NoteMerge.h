#pragma once

#include <QString>

#include <optional>

namespace vumo::sync {

// Merges this device's note text with another device's. When neither text extends the other, the
// result keeps both from the first line in which they differ, one after the other with `separator`
// between them, so nothing typed on either side is lost. Characters, equality and order follow
// the rules of text/UnicodeText.h. Pure; safe on any thread.
class NoteMerge {
public:
    // Inline so that it is set up before any other file's statics that copy it.
    static inline const QString separator = QStringLiteral("\n\n--- conflicted copy ---\n\n");

    QString merge(const std::optional<QString>& base, const QString& local, const QString& remote) const;

    // The characters both texts start with, cut back to just after the last line feed among them
    // (a CR LF pair is one character and not a line feed) when there is one.
    QString commonPrefix(const QString& a, const QString& b) const;

    bool wouldConflict(const std::optional<QString>& base, const QString& local, const QString& remote) const;
};

} // namespace vumo::sync
