/*
 * Turns the page declarations inside an HTML string into paper and margin attributes by pattern
 * matching, without a full CSS parser. The text narrows step by step: style elements, the first
 * matching rule's body, declarations split at semicolons, values split at whitespace, then numbers
 * in points. A declaration that cannot be read is skipped and leaves the attributes set so far as
 * they were.
 */
#include "VumoServices/pipelines/PageStyle.h"

#include "VumoPlatform/documents/PaperSource.h"

#include <QRegularExpression>
#include <QStringList>

#include <optional>
#include <vector>

namespace vumo::services {

namespace {

// A length in points, or none when the text is not one.
std::optional<double> points(const QString& text) {
    // The anchors make the whole token match, so "12px" and "50%" fail, while "1.", ".5" and
    // "-2MM" pass.
    static const QRegularExpression length(QStringLiteral(R"(^([+-]?(?:\d+\.?\d*|\.\d+))(in|cm|mm|pt)?$)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto match = length.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const double value = match.captured(1).toDouble();
    const QString unit = match.captured(2).toLower();
    // Without a unit only zero counts as a length: "0" gives 0, "12" gives none.
    if (unit.isEmpty()) {
        return value == 0 ? std::optional(0.0) : std::nullopt;
    }
    if (unit == QLatin1String("in")) {
        return value * 72;
    }
    if (unit == QLatin1String("cm")) {
        // An inch is 72 points and 2.54 cm, so "21cm" becomes 21 * 72 / 2.54, about 595.3.
        return value * 72 / 2.54;
    }
    if (unit == QLatin1String("mm")) {
        return value * 72 / 25.4;
    }
    return value;
}

// Every value of a declaration as a length, or none when any is not one.
std::optional<std::vector<double>> lengths(const QString& value) {
    std::vector<double> result;
    for (const QString& part :
         value.split(QRegularExpression(QStringLiteral(R"(\s+)")), Qt::SkipEmptyParts)) {
        const auto length = points(part);
        // One bad part rejects the whole value: "1in auto" gives none, not a single length that
        // would read as all four margins.
        if (!length) {
            return std::nullopt;
        }
        result.push_back(*length);
    }
    // An empty value must not get through as an empty list, because pageStyle reads v[0] without a
    // check.
    if (result.empty()) {
        return std::nullopt;
    }
    return result;
}

// The declarations of the first "@page" rule (not one for some pages only, such as "@page :first")
// in the document's style elements.
std::optional<QString> pageRule(const QString& html) {
    static const QRegularExpression styles(QStringLiteral(R"(<style\b[^>]*>(.*?)</style\s*>)"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression comments(QStringLiteral(R"(/\*.*?\*/)"),
                                             QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression rule(QStringLiteral(R"(@page\s*\{([^}]*)\})"),
                                         QRegularExpression::CaseInsensitiveOption);
    auto blocks = styles.globalMatch(html);
    while (blocks.hasNext()) {
        QString sheet = blocks.next().captured(1);
        // Comments go first, so that a commented-out rule is not taken for a live one and a brace
        // inside a comment does not end the rule early.
        sheet.remove(comments);
        const auto match = rule.match(sheet);
        if (match.hasMatch()) {
            return match.captured(1);
        }
    }
    return std::nullopt;
}

} // namespace

DocumentAttributes pageStyle(const QString& html) {
    DocumentAttributes attributes;
    const auto declarations = pageRule(html);
    if (!declarations) {
        return attributes;
    }
    for (const QString& declaration : declarations->split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype colon = declaration.indexOf(QLatin1Char(':'));
        if (colon < 0) {
            continue;
        }
        const QString name = declaration.left(colon).trimmed().toLower();
        const auto values = lengths(declaration.mid(colon + 1).trimmed());
        if (!values) {
            continue;
        }
        const std::vector<double>& v = *values;
        if (name == QLatin1String("size") && v.size() <= 2) {
            // One length makes a square: "size: 5in" passes 360 by 360 to the snapping.
            attributes.paperSize = platform::snappedPaper(QSizeF(v[0], v.size() == 2 ? v[1] : v[0]));
        } else if (name == QLatin1String("margin") && v.size() <= 4) {
            // CSS order: top, right, bottom, left; missing sides repeat their opposite.
            const double top = v[0];
            // "1in 2in 3in" gives top 72, right 144, bottom 216 and left 144.
            const double right = v.size() > 1 ? v[1] : top;
            const double bottom = v.size() > 2 ? v[2] : top;
            const double left = v.size() > 3 ? v[3] : right;
            // All four sides are replaced: "margin-top: 1in; margin: 2in" ends with 144 at the
            // top, the opposite order with 72.
            attributes.topMargin = top;
            attributes.rightMargin = right;
            attributes.bottomMargin = bottom;
            attributes.leftMargin = left;
        } else if (v.size() == 1) {
            if (name == QLatin1String("margin-top")) {
                attributes.topMargin = v[0];
            } else if (name == QLatin1String("margin-right")) {
                attributes.rightMargin = v[0];
            } else if (name == QLatin1String("margin-bottom")) {
                attributes.bottomMargin = v[0];
            } else if (name == QLatin1String("margin-left")) {
                attributes.leftMargin = v[0];
            }
        }
    }
    return attributes;
}

} // namespace vumo::services
