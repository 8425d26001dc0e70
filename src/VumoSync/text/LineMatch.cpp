/*
 * Splits texts into lines and pairs up the lines two lists share, by a longest common subsequence.
 * matchLines compares strings exactly, so callers who want composed and decomposed characters to
 * match pass the results of lineKey.
 */
#include "VumoSync/text/LineMatch.h"

#include <algorithm>
#include <cstdint>

namespace vumo::sync::text {

namespace {

// Past this many pairs of lines to compare, two texts count as having nothing in common in between.
constexpr qsizetype comparisonLimit = 4'000'000;

} // namespace

QStringList noteLines(const QString& text) {
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

QString lineKey(const QString& line) {
    return line.normalized(QString::NormalizationForm_C);
}

std::vector<qsizetype> matchLines(const QStringList& a, const QStringList& b) {
    std::vector<qsizetype> match(static_cast<std::size_t>(a.size()), -1);
    qsizetype head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) {
        match[head] = head;
        ++head;
    }
    qsizetype tail = 0;
    // Stopping short of the head keeps a line from being paired twice: for [x] against [x, x] the
    // head takes the only x and the tail stays 0.
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) {
        match[a.size() - 1 - tail] = b.size() - 1 - tail;
        ++tail;
    }
    const qsizetype n = a.size() - head - tail;
    const qsizetype m = b.size() - head - tail;
    // The table below grows with n * m, so the limit bounds both time and memory; the head and
    // tail pairs are kept.
    if (n == 0 || m == 0 || n * m > comparisonLimit) {
        return match;
    }
    // length[i][j]: the longest common subsequence of what follows line i of a and line j of b.
    std::vector<std::uint32_t> length(static_cast<std::size_t>((n + 1) * (m + 1)), 0);
    const auto at = [m](qsizetype i, qsizetype j) { return static_cast<std::size_t>(i * (m + 1) + j); };
    // Filled backwards, since each cell needs its right and lower neighbours; the extra row and
    // column stay 0.
    for (qsizetype i = n - 1; i >= 0; --i) {
        for (qsizetype j = m - 1; j >= 0; --j) {
            length[at(i, j)] = a[head + i] == b[head + j]
                                   ? length[at(i + 1, j + 1)] + 1
                                   : std::max(length[at(i + 1, j)], length[at(i, j + 1)]);
        }
    }
    // On a tie the line of `a` is skipped: [x, y] against [y, x] gives {-1, 0}.
    for (qsizetype i = 0, j = 0; i < n && j < m;) {
        if (a[head + i] == b[head + j]) {
            match[head + i] = head + j;
            ++i;
            ++j;
        } else if (length[at(i + 1, j)] >= length[at(i, j + 1)]) {
            ++i;
        } else {
            ++j;
        }
    }
    return match;
}

} // namespace vumo::sync::text
