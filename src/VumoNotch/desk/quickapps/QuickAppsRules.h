#pragma once

#include <QString>

namespace vumo::app {

// The quick apps widget's rules: how many tile columns a width holds and a tile's help text.
struct QuickAppsRules {
    // Every column is at least this wide, the columns this far apart; the columns share the width.
    static constexpr double minimumColumnWidth = 56;
    static constexpr double columnSpacing = 10;

    // As many columns of at least the minimum width as fit, the spacing between them; never fewer
    // than one, so a narrow widget still shows its tiles.
    static int columns(double width);
    // The app's name; for an app that cannot be found, the name saying so.
    static QString helpText(const QString& name, bool missing);
};

} // namespace vumo::app
