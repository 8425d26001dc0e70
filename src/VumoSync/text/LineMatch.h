#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Lines of the note and which of them two texts share, for the merges.
namespace vumo::sync::text {

// The lines of `text`, split at line feeds; an empty text has no lines at all, not one empty line.
QStringList noteLines(const QString& text);

// What decides whether two lines are equal: their composed form.
QString lineKey(const QString& line);

// For each of `a`, the element of `b` it stays as in a longest common subsequence, or -1. Past a few
// million pairs to compare, what lies between the common start and end counts as not shared.
std::vector<qsizetype> matchLines(const QStringList& a, const QStringList& b);

} // namespace vumo::sync::text
