#pragma once

#include <QList>
#include <QUrl>

namespace vumo::app {

// The Tray's preview window, one for the whole application: shows files one at a time and pages
// through them. Main thread only.
class PreviewPanel {
public:
    virtual ~PreviewPanel() = default;

    // Shows `urls` from `startIndex`, clamped to the list. An empty list changes nothing. A hidden
    // window is brought forward and takes the keyboard; one already shown only switches to the new
    // list and stays where it is in the stack.
    virtual void show(const QList<QUrl>& urls, int startIndex) = 0;
};

} // namespace vumo::app
