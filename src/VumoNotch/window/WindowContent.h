#pragma once

class QObject;
class QQuickWindow;

namespace vumo::app {

// Puts a loaded QML root item into `window`, filling it now and as the window is resized. False
// when `root` is no item (the QML did not load).
bool fillWindowWith(QQuickWindow& window, QObject* root);

} // namespace vumo::app
