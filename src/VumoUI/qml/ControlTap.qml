import QtQuick

// The tap of a control: it takes the press for itself, so what lies under the control (a row, the
// notch's outline, which opens the drawer on a click) does not take the same tap as well. As on a
// button, a release outside the control taps nothing.
TapHandler {
    gesturePolicy: TapHandler.ReleaseWithinBounds
}
