/*
 * Replaces a page size with the standard paper, upright or turned, whose sides both lie within a
 * millimetre (about 2.83 points) of it; any other size comes back unchanged.
 */
#include "VumoPlatform/documents/PaperSource.h"

#include <array>
#include <cmath>

namespace vumo::platform {

namespace {

// Portrait sizes in points.
constexpr std::array<QSizeF, 8> standardPapers{{
    {841.89, 1190.55}, // A3
    {595.28, 841.89},  // A4
    {419.53, 595.28},  // A5
    {498.90, 708.66},  // B5 (ISO)
    {612, 792},        // Letter
    {612, 1008},       // Legal
    {522, 756},        // Executive
    {792, 1224},       // Tabloid
}};

constexpr double oneMillimetre = 72 / 25.4;

bool within(QSizeF measured, QSizeF standard) {
    return std::abs(measured.width() - standard.width()) <= oneMillimetre &&
           std::abs(measured.height() - standard.height()) <= oneMillimetre;
}

} // namespace

QSizeF snappedPaper(QSizeF points) {
    for (const QSizeF& paper : standardPapers) {
        if (within(points, paper)) {
            return paper;
        }
        // A page of 842 × 595 points matches A4 only when turned, and gives 841.89 × 595.28.
        if (within(points, paper.transposed())) {
            return paper.transposed();
        }
    }
    return points;
}

} // namespace vumo::platform
