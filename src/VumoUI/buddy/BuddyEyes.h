#pragma once

#include <QColor>
#include <QPainter>
#include <QSizeF>

namespace vumo::ui {

// A pair of eyes; `spacing` is the distance between their centres.
struct BuddyEyes {
    double size;
    double spacing;
    double alert; // 0 looking slightly down … 1 looking up
    bool closed;
    QColor white;
    QColor pupil;

    QSizeF frame() const;
    // Draws the pair centred on `centre`.
    void paint(QPainter& painter, QPointF centre) const;
    // Vertical offset of a pupil from its eye's centre.
    double pupilOffset() const;
};

} // namespace vumo::ui
