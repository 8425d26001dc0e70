#pragma once

#include <QString>
#include <QStringList>

#include <compare>
#include <optional>
#include <vector>

namespace vumo::services {

// A release's version: dot-separated numbers, optionally followed by "-" or "~" and a pre-release
// label ("2.4.0", "2.4", "2.5.0-beta.2"). Missing trailing numbers count as 0, so "2.4" is "2.4.0";
// a pre-release comes before its release; labels compare part by part, numbers as numbers.
class UpdateVersion {
public:
    // None for anything else, including an empty text.
    static std::optional<UpdateVersion> parse(const QString& text);

    const QString& text() const { return m_text; }

    friend std::strong_ordering operator<=>(const UpdateVersion& a, const UpdateVersion& b);
    friend bool operator==(const UpdateVersion& a, const UpdateVersion& b) { return (a <=> b) == 0; }

private:
    QString m_text;
    std::vector<qulonglong> m_numbers; // trailing zeros removed
    QStringList m_label;               // empty for a release
};

} // namespace vumo::services
