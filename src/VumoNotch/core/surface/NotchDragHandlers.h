#pragma once

#include "VumoKit/support/Geometry.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace vumo::app {

// What a notch window tells of a file drag over it, on the main thread; points are in the window's
// own coordinates (origin at its top-left corner, y downward). Any of them may be left unset.
struct NotchDragHandlers {
    // One line for the diagnostics log per drag step worth tracing.
    std::function<void(const QString& line)> diagnostic = {};
    // A drag entered, with the files it is expected to deliver; again when those become better known.
    std::function<void(const QList<QUrl>& urls)> entered = {};
    std::function<void()> exited = {};
    std::function<void(kit::Point point)> moved = {};
    // Files were dropped at `point`; `answer` hears once whether they were taken, now or once they
    // are in the Tray. `released`, when given, is called once the files are no longer read: in the
    // Tray, read by the file action that took them, or refused.
    std::function<void(const QList<QUrl>& urls, kit::Point point, std::function<void()> released,
                       std::function<void(bool taken)> answer)>
        drop = {};
    // The drag ended without a taken drop.
    std::function<void()> ended = {};
    // Files a source promised in a drop were not written in time, or at all; `nothingElse` when the
    // drop brought no other file, in which case this ends the drag in place of `ended`.
    std::function<void(const QStringList& names, bool nothingElse)> undelivered = {};
    // The drag's source never handed over what it was dropped with; this ends the drag in place of
    // `ended`.
    std::function<void()> unanswered = {};
    // Another drag was dropped while the last drop was still being brought in, and was refused.
    std::function<void()> refused = {};
};

} // namespace vumo::app
