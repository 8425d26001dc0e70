#pragma once

#include "VumoKit/settings/PreferenceValue.h"

#include <QMargins>
#include <QRect>
#include <QSize>

#include <optional>
#include <string_view>
#include <vector>

namespace vumo::app {

// Where a window that remembers its frame in the user's defaults opens. The frame is the window's own
// area, without the window manager's `decoration` around it (title bar and border), so that it comes
// back where the user left it. `screens` are the areas a window may use on each screen (without the
// desktop's panels). The stored frame [x, y, width, height], when it reads as one, is at least
// `minimum` and meets a screen, opens on the screen it meets most: no larger than that screen's area
// and wholly on it with its decoration, so a frame saved on a larger monitor, or half off a screen,
// still opens whole with its title bar in reach. Otherwise `size` opens centred on `home`.
struct WindowFrame {
    static QRect restored(const std::optional<kit::PreferenceValue>& stored,
                          const std::vector<QRect>& screens, const QRect& home, QSize size, QSize minimum,
                          const QMargins& decoration = {});
    static kit::PreferenceValue stored(const QRect& frame);
    static QRect centred(QSize size, const QRect& home);
};

} // namespace vumo::app
