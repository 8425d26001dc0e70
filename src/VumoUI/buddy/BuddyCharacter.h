#pragma once

#include "VumoKit/buddy/NotchBuddy.h"
#include "VumoUI/paint/Layer.h"

#include <QSizeF>
#include <QString>

namespace vumo::ui {

// One hanging character at its frame's origin (top-left), with the light rim around it: the drawn
// spider, cat and astronaut, or the user's own text for `custom`.
struct BuddyCharacter {
    kit::NotchBuddy buddy;
    double alert = 0; // 0 … 1: pupils up, legs curled, arm raised
    bool asleep = false;
    QString customText;

    // The frame the character is laid out in; `custom` measures its text.
    QSizeF frame() const;
    Layer layer(double scale) const;

    // What `custom` hangs when the user gave no text: the spider emoji.
    static QString customOrDefault(const QString& text);
};

} // namespace vumo::ui
