#pragma once

class QQmlEngine;

namespace vumo::app {

// Registers the settings window's QML module with an engine on which the notch's views are installed
// (installNotchViews), so the design kit is shared. Safe to call more than once.
void installSettingsViews(QQmlEngine& engine);

} // namespace vumo::app
