/*
 * Finds a window's place by walking xwininfo's tree listing once, counting root children until the
 * window's id appears.
 */
#include "support/X11Stacking.h"

#include "support/RunTool.h"

#include <QRegularExpression>

namespace vumo::test {

std::optional<int> stackingPlace(WId window) {
    // xwininfo lists the tree from the top, each level indented deeper than its parent.
    const QString tree = runToolOrFail(QStringLiteral("/usr/bin/xwininfo"), {"-root", "-tree"});
    // The id must follow the indent directly, which skips headings such as "Root window id:" and
    // child counts.
    static const QRegularExpression line(QStringLiteral(R"(^(\s+)(0x[0-9a-f]+) )"));
    qsizetype rootChildIndent = -1;
    int place = -1;
    for (const QString& text : tree.split('\n')) {
        const auto match = line.match(text);
        if (!match.hasMatch()) {
            continue;
        }
        const qsizetype indent = match.capturedLength(1);
        // The first match sets the root children's indent; deeper lines keep their ancestor's
        // place, so indents 5, 8, 5 give places 0, 0, 1.
        if (rootChildIndent < 0 || indent <= rootChildIndent) {
            rootChildIndent = indent;
            ++place;
        }
        if (match.captured(2).toULongLong(nullptr, 16) == window) {
            return place;
        }
    }
    return std::nullopt;
}

} // namespace vumo::test
