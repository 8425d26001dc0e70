#pragma once

class QQmlEngine;

namespace vumo::kit {
class ReduceMotionSetting;
}

namespace vumo::ui {

// Makes the QML module "VumoUI" available to an engine: registers its types, adds its resources to
// the import path, loads the symbol font and gives the Vumo singleton the reduce-motion setting
// (which must outlive the engine). Call it once per engine before loading QML that says
// `import VumoUI`; the module's own files load as qrc:/VumoUI/<File>.qml.
void installQmlModule(QQmlEngine& engine, const kit::ReduceMotionSetting& reduceMotion);

} // namespace vumo::ui
