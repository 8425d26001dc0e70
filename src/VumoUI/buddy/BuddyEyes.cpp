/*
 * Draws a pair of eyes, open as discs with pupils or closed as two arcs, and reports the space
 * they take so that a face can be stacked beneath them.
 */
#include "VumoUI/buddy/BuddyEyes.h"

#include "VumoUI/buddy/BuddyShapes.h"

namespace vumo::ui {

QSizeF BuddyEyes::frame() const {
    return {spacing + size, closed ? 0.35 * size : size};
}

double BuddyEyes::pupilOffset() const {
    // Runs linearly from 0.1 of the size below the centre to 0.16 above it: for size 10, +1 at
    // alert 0 and -1.6 at alert 1.
    return (0.1 + (-0.16 - 0.1) * alert) * size;
}

void BuddyEyes::paint(QPainter& painter, QPointF centre) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const double side : {-1.0, 1.0}) {
        const QPointF eye = centre + QPointF(side * spacing / 2, 0);
        if (closed) {
            // Has to match the closed height in frame(), by which callers place the mouth or nose.
            const double height = 0.35 * size;
            painter.save();
            painter.translate(eye - QPointF(size / 2, height / 2));
            painter.setPen(QPen(white, 1.6, Qt::SolidLine, Qt::RoundCap));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(Smile{}.path(QRectF(0, 0, size, height)));
            painter.restore();
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(white);
            painter.drawEllipse(eye, size / 2, size / 2);
            painter.setBrush(pupil);
            painter.drawEllipse(eye + QPointF(0, pupilOffset()), 0.23 * size, 0.23 * size);
        }
    }
    painter.restore();
}

} // namespace vumo::ui
