#pragma once

#include <QString>

namespace vumo::platform {

// The desktop's settings pages that match a permission's pane anchor ("Privacy_Bluetooth" and the
// like). Main thread.
class SettingsPages {
public:
    virtual ~SettingsPages() = default;
    // Whether a page for `anchor` can be opened here; an entry that opens it is disabled otherwise.
    virtual bool canOpen(const QString& anchor) const = 0;
    // Opens the page; nothing happens when there is none. True when the settings program started.
    virtual bool open(const QString& anchor) = 0;
};

} // namespace vumo::platform
