#pragma once

#include "VumoNotch/desk/tray/PreviewPanel.h"
#include "VumoNotch/desk/tray/PreviewSurface.h"

#include <QSize>

#include <memory>

class QQmlEngine;
class QQuickView;

namespace vumo::platform {
class SerialQueue;
}

namespace vumo::app {

class TrayPreview;

// The Tray's preview window: an ordinary decorated window, dark, about 720 × 540, centred on the
// screen under the pointer the first time it shows. Files are read on `worker`. The window itself is
// made when first shown, in the notches' QML engine, so a session that previews nothing pays for
// none of it. Main thread.
class PreviewWindow final : public PreviewPanel, private PreviewSurface {
public:
    static constexpr QSize size{720, 540};

    // Everything must outlive the window.
    struct Environment {
        // Has the notch's views installed.
        QQmlEngine& engine;
        platform::SerialQueue& worker;
    };

    explicit PreviewWindow(Environment environment);
    ~PreviewWindow() override;

    void show(const QList<QUrl>& urls, int startIndex) override;

    // Made on first use.
    QQuickView& view();
    TrayPreview& preview() { return *m_preview; }

private:
    class View;

    bool isShown() const override;
    void bringForward() override;
    void hide() override;
    QSize pictureBox() const override;

    QQmlEngine& m_engine;
    std::unique_ptr<TrayPreview> m_preview;
    std::unique_ptr<View> m_view;
    bool m_placed = false;
};

} // namespace vumo::app
