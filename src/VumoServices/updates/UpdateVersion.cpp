/*
 * Parses version texts and puts them in order. Parsing yields a list of numbers and a list of
 * label parts, and comparison uses these alone, never the text, so versions written differently
 * can be equal. The numbers decide first; the labels count only when the numbers tie.
 */
#include "VumoServices/updates/UpdateVersion.h"

#include <QRegularExpression>

namespace vumo::services {

std::optional<UpdateVersion> UpdateVersion::parse(const QString& text) {
    // Group 1 is the dotted numbers and group 2 the label without its separator: `2.5.0-beta.2`
    // gives `2.5.0` and `beta.2`.
    static const QRegularExpression shape(
        QStringLiteral(R"(^(\d+(?:\.\d+)*)(?:[-~]([0-9A-Za-z]+(?:\.[0-9A-Za-z]+)*))?$)"));
    const QRegularExpressionMatch match = shape.match(text.trimmed());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    UpdateVersion version;
    version.m_text = text.trimmed();
    for (const QString& part : match.captured(1).split(QLatin1Char('.'))) {
        bool ok = false;
        const qulonglong number = part.toULongLong(&ok);
        if (!ok) {
            return std::nullopt; // too long to be a version number
        }
        version.m_numbers.push_back(number);
    }
    // The vectors are compared element by element, and a longer one with the same beginning ranks
    // higher. Without this step 2.4.0 would come after 2.4. Version 0 is left with no numbers at
    // all.
    while (!version.m_numbers.empty() && version.m_numbers.back() == 0) {
        version.m_numbers.pop_back();
    }
    if (match.hasCaptured(2)) {
        version.m_label = match.captured(2).split(QLatin1Char('.'));
    }
    return version;
}

namespace {

std::strong_ordering compareLabelPart(const QString& a, const QString& b) {
    bool aNumber = false;
    bool bNumber = false;
    const qulonglong aValue = a.toULongLong(&aNumber);
    const qulonglong bValue = b.toULongLong(&bNumber);
    if (aNumber && bNumber) {
        return aValue <=> bValue;
    }
    // A number comes before a word: 1.0-2 is older than 1.0-beta.
    if (aNumber != bNumber) {
        return aNumber ? std::strong_ordering::less : std::strong_ordering::greater;
    }
    return QString::compare(a, b, Qt::CaseInsensitive) <=> 0;
}

} // namespace

std::strong_ordering operator<=>(const UpdateVersion& a, const UpdateVersion& b) {
    if (const auto numbers = a.m_numbers <=> b.m_numbers; numbers != 0) {
        return numbers;
    }
    if (a.m_label.isEmpty() || b.m_label.isEmpty()) {
        return b.m_label.size() == 0 && a.m_label.size() == 0 ? std::strong_ordering::equal
               : a.m_label.isEmpty()                          ? std::strong_ordering::greater
                                                              : std::strong_ordering::less;
    }
    for (qsizetype i = 0; i < std::min(a.m_label.size(), b.m_label.size()); ++i) {
        if (const auto part = compareLabelPart(a.m_label[i], b.m_label[i]); part != 0) {
            return part;
        }
    }
    // When the shared parts tie, the longer label is newer: `beta` comes before `beta.2`.
    return a.m_label.size() <=> b.m_label.size();
}

} // namespace vumo::services
