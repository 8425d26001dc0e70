#pragma once

#include "VumoUI/tokens/Vumo.h"

#include <QFont>

namespace vumo::ui {

// The one place a font token becomes a QFont: views draw with it and text is measured with it.
// The default and rounded designs are the application font, whose digits are already tabular in the
// system's default fonts; the monospaced design is the system's fixed-pitch font.
QFont fontFor(const FontToken& token);

} // namespace vumo::ui
