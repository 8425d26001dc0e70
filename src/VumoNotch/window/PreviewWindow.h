#pragma once

#include "VumoNotch/core/tray/PreviewPanel.h"
#include "VumoNotch/core/tray/PreviewSurface.h"

#include <QSize>

#include <memory>

class QQmlEngine;
class QQuickView;

namespace vumo::kit {
class ClockSource;
class ReduceMotionSetting;
} // namespace vumo::kit

namespace vumo::platform {
class SerialQueue;
}

namespace vumo::app {

class ArtworkCache;
class TrayPreview;

// The Tray's preview window: an ordinary decorated window, dark, about 720 × 540, centred on the
// screen under the pointer the first time it shows. Files are read on `worker`. Closing it hides it.
// Main thread.
class PreviewWindow final : public PreviewPanel, private PreviewSurface {
public:
    static constexpr QSize size{720, 540};

    // Everything must outlive the window.
    struct Environment {
        const kit::ClockSource& clock;
        const kit::ReduceMotionSetting& reduceMotion;
        ArtworkCache& artworkCache;
        platform::SerialQueue& worker;
    };

    explicit PreviewWindow(Environment environment);
    ~PreviewWindow() override;

    void show(const QList<QUrl>& urls, int startIndex) override;

    QQuickView& view();
    TrayPreview& preview() { return *m_preview; }

private:
    class View;

    bool isShown() const override;
    void bringForward() override;
    void hide() override;
    QSize pictureBox() const override;

    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<TrayPreview> m_preview;
    std::unique_ptr<View> m_view;
    bool m_placed = false;
};

} // namespace vumo::app
