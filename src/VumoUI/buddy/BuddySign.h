#pragma once

#include "VumoUI/paint/Layer.h"

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <string>

namespace vumo::ui {

// The dark sign the buddy holds up: a symbol and at most two lines of text, at most 210 wide.
struct BuddySign {
    static constexpr double maxWidth = 210;

    std::string symbol;
    QString text;

    // Laid out in `proposedWidth`: the sign is as wide as its content needs, never wider than the
    // proposal or 210.
    QSizeF frame(double proposedWidth) const;
    // The text as it is drawn: up to two lines, the second cut short with an ellipsis if needed.
    QStringList lines(double proposedWidth) const;
    // At the origin (top-left), with its shadow.
    Layer layer(double proposedWidth, double scale) const;
};

} // namespace vumo::ui
