#pragma once

#include <QSizeF>

#include <optional>

namespace vumo::platform {

// The paper the user prints on, as the desktop's settings give it.
class PaperSource {
public:
    virtual ~PaperSource() = default;
    // Width and height in points; none when the settings give none.
    virtual std::optional<QSizeF> paperSize() const = 0;
};

// A paper within 1 mm of a standard size (A3, A4, A5, B5, Letter, Legal, Executive, Tabloid), in
// either orientation, takes that size's exact points; any other size is kept. Sizes measured in whole
// millimetres or rounded to 0.01 inch thus come out as the paper they stand for.
QSizeF snappedPaper(QSizeF points);

} // namespace vumo::platform
